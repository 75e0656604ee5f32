/*
 * Hands notifications to the platform plugin and keeps a JSON copy of them in the preference
 * store. Callers use the front, which forwards to the platform scheduler it owns, first moving a
 * time into a notification window when asked. The Android scheduler holds no list in memory: it
 * reads the stored text, changes the list and writes it back whole, so duplicate checks, new ids
 * and single cancellations all go by that text. Times are local wall-clock values once the clock
 * has converted them from UTC.
 */
#include "lobby/logic/LocalNotificationScheduler.h"

#include "engine/core/Random.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/WNXLogger.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace Lobby::Logic {

namespace {
using namespace std::chrono;

constexpr const char* LogTopic = "LocalNotifications";

// Adds the zone's offset at that very instant, so summer and winter dates each get their own. The
// fraction of a second survives: 12:00:00.25 UTC with an offset of 3600 becomes 13:00:00.25. If
// the lookup fails the offset stays 0 and the UTC reading is returned.
LocalDateTime MachineFromUtc(sys_time<microseconds> utc)
{
    const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(utc));
    std::tm parts{};
    long offset = 0;
    if (::localtime_r(&seconds, &parts))
        offset = parts.tm_gmtoff;
    return LocalDateTime(utc.time_since_epoch() + std::chrono::seconds(offset));
}

// Takes exactly count digits, so a month written "3-" fails instead of being read as 3. The
// position moves only on success; after a failure out may hold a partial number.
bool ReadDigits(std::string_view text, std::size_t& at, std::size_t count, int& out)
{
    if (at + count > text.size())
        return false;
    out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + (c - '0');
    }
    at += count;
    return true;
}

bool Expect(std::string_view text, std::size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

// Midnight of the time's date.
LocalDateTime DateOf(LocalDateTime time)
{
    return LocalDateTime(floor<days>(time));
}
} // namespace

LocalClock LocalClock::Machine()
{
    return LocalClock{[] { return MachineFromUtc(time_point_cast<microseconds>(system_clock::now())); },
                      MachineFromUtc};
}

std::string FormatLocalDateTime(LocalDateTime time)
{
    // Flooring, unlike truncation, gives the right date before 1970 too and keeps the clock part
    // from going negative.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<microseconds> clock{time - day};
    char text[48];
    const int written = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                                      static_cast<int>(clock.seconds().count()));
    std::string out(text, written > 0 ? static_cast<std::size_t>(written) : 0);
    // The padding keeps the place value: 1500 microseconds become ".001500", which the parser
    // reads back as 1500.
    if (clock.subseconds().count() != 0) {
        std::snprintf(text, sizeof text, ".%06lld", static_cast<long long>(clock.subseconds().count()));
        out += text;
    }
    return out;
}

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text)
{
    std::size_t at = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadDigits(text, at, 4, y) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, mo) || !Expect(text, at, '-')
        || !ReadDigits(text, at, 2, d) || !Expect(text, at, 'T') || !ReadDigits(text, at, 2, h)
        || !Expect(text, at, ':') || !ReadDigits(text, at, 2, mi) || !Expect(text, at, ':')
        || !ReadDigits(text, at, 2, s))
        return std::nullopt;
    std::int64_t micros = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int digits = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            if (digits < 6) {
                micros = micros * 10 + (text[at] - '0');
                ++digits;
            }
            ++at;
        }
        if (digits == 0)
            return std::nullopt;
        // Short fractions are scaled up to microseconds: ".5" is read as 5 and five more steps
        // make it 500000. Digits after the sixth were passed over without rounding.
        for (; digits < 6; ++digits)
            micros *= 10;
    }
    // A zone suffix of another writer ("Z", "+01:00") is ignored: the stored time is local.
    if (at < text.size() && text[at] != 'Z' && text[at] != '+' && text[at] != '-')
        return std::nullopt;
    // Two digits can still spell month 13 or hour 99, so the ranges are checked before the parts
    // are added up.
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!date.ok() || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    return LocalDateTime(local_days(date).time_since_epoch() + hours(h) + minutes(mi) + seconds(s)
                         + microseconds(micros));
}

// The Android scheduler ------------------------------------------------------------------------

AndroidLocalNotificationScheduler::AndroidLocalNotificationScheduler(LocalClock clock) : _clock(std::move(clock)) {}

std::vector<AndroidNotification> AndroidLocalNotificationScheduler::ReadStoredList()
{
    std::vector<AndroidNotification> list;
    const std::string text = engine::PlayerPrefs::GetString(LocalNotificationPrefsKey);
    if (text.empty())
        return list;
    // With exceptions off, malformed text yields a discarded value, which is not an array and so
    // takes the same branch as valid JSON of another kind.
    const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    if (!stored.is_array()) {
        WNX_LOGGER_WARNING(LogTopic, "the stored notification list is not a JSON array; read as empty");
        return list;
    }
    for (const nlohmann::json& entry : stored) {
        if (!entry.is_object())
            continue;
        const auto id = entry.find("Id");
        const auto message = entry.find("Message");
        const auto date = entry.find("Date");
        if (id == entry.end() || !id->is_number_integer() || message == entry.end() || !message->is_string()
            || date == entry.end() || !date->is_string())
            continue;
        // Read in 64 bits before the range check, so an id of 4294967296 is dropped rather than
        // cut down to 0.
        const std::int64_t number = id->get<std::int64_t>();
        const auto when = ParseLocalDateTime(date->get_ref<const std::string&>());
        if (!when || number < INT32_MIN || number > INT32_MAX)
            continue;
        list.push_back({static_cast<int>(number), message->get<std::string>(), *when});
    }
    return list;
}

void AndroidLocalNotificationScheduler::StoreList(const std::vector<AndroidNotification>& list)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const AndroidNotification& entry : list)
        out.push_back({{"Id", entry.Id}, {"Message", entry.Message}, {"Date", FormatLocalDateTime(entry.Date)}});
    // With the default handler dump throws on a message that is not valid UTF-8.
    engine::PlayerPrefs::SetString(LocalNotificationPrefsKey, out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// A duplicate is judged by message alone: when duplicates are not wanted, a stored entry with the
// same text wins and the new date is ignored. Entries do not leave the list when their time
// passes, so a past one still counts until it is cancelled.
void AndroidLocalNotificationScheduler::ScheduleNotification(const std::string& message, LocalDateTime date,
                                                             bool shouldCreateDuplicate)
{
    std::vector<AndroidNotification> list = ReadStoredList();
    if (!shouldCreateDuplicate
        && std::any_of(list.begin(), list.end(), [&](const AndroidNotification& n) { return n.Message == message; }))
        return;
    // One above the highest stored id: a count of entries would reuse the id of a survivor once
    // an earlier entry was cancelled on its own, and the plugin would replace that notification.
    int id = 0;
    for (const AndroidNotification& entry : list)
        id = std::max(id, entry.Id + 1);
    list.push_back({id, message, date});

    engine::platform::LocalNotificationRequest request;
    request.Id = id;
    // The plugin takes a delay, not a date: an hour ahead is 3600000. A past date gives a negative
    // delay, which is passed on as it is.
    request.DelayMilliseconds = duration_cast<milliseconds>(date - _clock.Now()).count();
    request.Message = message;
    request.Sound = 1;
    request.Vibrate = 1;
    request.Lights = 1;
    request.BigIconName = "app_icon";
    request.SmallIconName = GetSmallIconName(NotificationIcon::Message);
    request.Color = ColotToInt(0, 0, 0);
    request.ActivityClassName = MainActivityClassName;
    engine::platform::LocalNotifications::SetNotification(request);
    StoreList(list);
}

// Picks the earliest stored date of this message that is less than 365 days ahead. There is no
// lower limit, so a past entry can be picked; on equal dates the one earlier in the list stays.
void AndroidLocalNotificationScheduler::TryCancelNearestNotification(const std::string& message)
{
    std::vector<AndroidNotification> list = ReadStoredList();
    const LocalDateTime limit = _clock.Now() + days(365);
    auto nearest = list.end();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->Message != message || it->Date >= limit)
            continue;
        if (nearest == list.end() || it->Date < nearest->Date)
            nearest = it;
    }
    if (nearest == list.end())
        return;
    // The id is read before erase invalidates the iterator.
    engine::platform::LocalNotifications::CancelNotification(nearest->Id);
    list.erase(nearest);
    StoreList(list);
}

void AndroidLocalNotificationScheduler::CancelAllNotifications()
{
    engine::platform::LocalNotifications::CancelAllNotifications();
    engine::PlayerPrefs::SetString(LocalNotificationPrefsKey, "");
}

std::string AndroidLocalNotificationScheduler::GetSmallIconName(NotificationIcon icon)
{
    switch (icon) {
    case NotificationIcon::Bell: return "anp_bell";
    case NotificationIcon::Clock: return "anp_clock";
    case NotificationIcon::Event: return "anp_event";
    case NotificationIcon::Heart: return "anp_heart";
    case NotificationIcon::Message: return "anp_message";
    case NotificationIcon::Star: return "anp_star";
    }
    return "anp_message";
}

// Packs the channels as 0xRRGGBB without alpha: (1, 2, 3) gives 66051.
int AndroidLocalNotificationScheduler::ColotToInt(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return red * 65536 + green * 256 + blue;
}

// The front ------------------------------------------------------------------------------------

LocalNotificationScheduler::LocalNotificationScheduler()
    : LocalNotificationScheduler(std::make_unique<AndroidLocalNotificationScheduler>(LocalClock::Machine()),
                                 LocalClock::Machine())
{
}

// The first row serves day 1. Windows within a row must stay in ascending order without overlap,
// because the fitting takes the first one that has not ended.
LocalNotificationScheduler::LocalNotificationScheduler(std::unique_ptr<ILocalNotification> localNotification,
                                                       LocalClock clock)
    : _days{{{8, 9}, {11.5, 13.75}, {19, 23}}, {{8, 9}, {19, 23}}, {{19, 23}}},
      _localNotification(std::move(localNotification)), _clock(std::move(clock))
{
}

LocalNotificationScheduler::~LocalNotificationScheduler() = default;

// Pending notifications are not cancelled here, and the platform scheduler stays in place.
void LocalNotificationScheduler::Dispose()
{
    _lifetime.Dispose();
}

void LocalNotificationScheduler::ScheduleNotification(const std::string& message, LocalDateTime dateTime,
                                                      bool shouldCreateDuplicate)
{
    if (_localNotification)
        _localNotification->ScheduleNotification(message, dateTime, shouldCreateDuplicate);
}

void LocalNotificationScheduler::ScheduleNotificationWithTimeFit(const std::string& message, LocalDateTime dateTime,
                                                                 bool shouldCreateDuplicate, int day)
{
    const LocalDateTime midnight = DateOf(dateTime);
    const hh_mm_ss<microseconds> clock{dateTime - midnight};
    // Seconds are left out, so 23:00:59 still counts as 23.0 and lies inside a window ending at
    // 23.
    const double t = static_cast<double>(clock.hours().count()) + static_cast<double>(clock.minutes().count()) / 60.0;
    const auto& windows = _days[static_cast<std::size_t>(std::clamp(day, 1, static_cast<int>(_days.size())) - 1)];

    // This default holds when every window has ended: on day 1, 23:30 moves to tomorrow between 8
    // and 9, taken from the same row and not from the next day's.
    LocalDateTime date = midnight + days(1);
    const Window* target = &windows.front();
    for (const Window& window : windows) {
        if (window.second < t)
            continue;
        if (t >= window.first) {
            ScheduleNotification(message, dateTime, shouldCreateDuplicate);
            return;
        }
        // The time falls before this window, so it moves forward on the same date: on day 1, 10:00
        // lands between 11:30 and 13:45.
        date = midnight;
        target = &window;
        break;
    }
    const float hoursIn = engine::Random::Range(static_cast<float>(target->first), static_cast<float>(target->second));
    // Turns fractional hours into clock time: 12.25 becomes 12:15.
    const auto offset = duration_cast<microseconds>(duration<double, std::ratio<3600>>(hoursIn));
    ScheduleNotification(message, date + offset, shouldCreateDuplicate);
}

void LocalNotificationScheduler::TryCancelNearestNotification(const std::string& message)
{
    if (_localNotification)
        _localNotification->TryCancelNearestNotification(message);
}

void LocalNotificationScheduler::CancelAllNotifications()
{
    if (_localNotification)
        _localNotification->CancelAllNotifications();
}

} // namespace Lobby::Logic
