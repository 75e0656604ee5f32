/*
 * Turns JSON text frames into channel events and channel pushes into frames, with time-outs
 * checked by polling. Incoming text goes from the transport through HandleMessage and Decode to
 * the channels on that topic, where Deliver pairs a reply with its join or push by ref. Outgoing
 * pushes wait in a channel's buffer until the join is answered "ok", then pass through
 * Socket::Push and Encode to the transport. Channels draw refs from one counter on the socket, so
 * they can tell their replies apart. Owner callbacks may destroy the socket, so the loops that run
 * them test a life watcher before touching members again.
 */
#include "server/connection/PhoenixSocket.h"

#include "engine/core/Time.h"

namespace Lobby::Server::Phoenix {

namespace {

const JsonValue& NullJson()
{
    // Static, because callbacks receive the null by reference and Deliver keeps a pointer to it.
    static const JsonValue null;
    return null;
}

// Whether arrays and objects in `text` nest deeper than `limit`, brackets inside strings aside.
// Looked at before parsing, so a frame of nothing but brackets costs one scan and no memory.
bool NestsDeeperThan(std::string_view text, std::size_t limit)
{
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 1, "[[" is refused at its second bracket (2 > 1), while "[][]"
            // passes because depth falls back to 0 in between.
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Reached only above zero: a stray closer would otherwise wrap the unsigned depth.
            // Mismatched brackets are left for the parser to reject.
            --depth;
        }
    }
    return false;
}

} // namespace

std::string Encode(const Message& message)
{
    JsonValue frame = JsonValue::object();
    frame["topic"] = message.Topic;
    frame["event"] = message.Event;
    frame["payload"] = message.Payload;
    frame["ref"] = message.Ref ? JsonValue(*message.Ref) : JsonValue();
    // Texts from elsewhere may hold malformed UTF-8; the frame must not.
    return frame.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

std::optional<Message> Decode(std::string_view text)
{
    if (NestsDeeperThan(text, MaxFrameDepth))
        return std::nullopt;
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    JsonValue frame = JsonValue::parse(text.begin(), text.end(), nullptr, false);
    if (frame.is_discarded() || !frame.is_object())
        return std::nullopt;
    const auto topic = frame.find("topic");
    const auto event = frame.find("event");
    if (topic == frame.end() || !topic->is_string() || event == frame.end() || !event->is_string())
        return std::nullopt;
    Message message;
    message.Topic = topic->get<std::string>();
    message.Event = event->get<std::string>();
    // A null payload is treated like a missing one and keeps the default {}.
    if (const auto payload = frame.find("payload"); payload != frame.end() && !payload->is_null())
        message.Payload = std::move(*payload);
    if (const auto ref = frame.find("ref"); ref != frame.end()) {
        if (ref->is_string())
            message.Ref = ref->get<std::string>();
        else if (ref->is_number_integer())
            message.Ref = ref->dump();
    }
    return message;
}

// Channel ----------------------------------------------------------------------------------------

Channel::Channel(Socket& socket, std::string topic, JsonValue params)
    : _socket(socket), _topic(std::move(topic)), _params(std::move(params))
{
}

void Channel::Join(PushCallback onReply)
{
    // The flag outlasts Leave and a close from the server, so a later call does nothing, and its
    // callback is not stored either.
    if (_state == State::Joining || _state == State::Joined || _joinedOnce)
        return;
    _onJoinReply = std::move(onReply);
    _joinedOnce = true;
    SendJoin();
}

void Channel::SendJoin()
{
    // A fresh ref for each attempt means that a late answer to a timed-out join no longer equals
    // _joinRef and cannot complete the current one.
    _state = State::Joining;
    _rejoinAt.reset();
    _joinRef = _socket.MakeRef();
    _joinDeadline = _socket.Now() + _socket.Settings().PushTimeout;
    _socket.Push(Message{_topic, std::string(EventJoin), _params, _joinRef});
}

void Channel::Push(std::string event, JsonValue payload, PushCallback onReply, std::optional<double> timeout)
{
    PendingPush push{std::move(event), std::move(payload), std::move(onReply), timeout, {}, 0.0};
    if (_state == State::Joined && _socket.IsConnected()) {
        Send(std::move(push));
    } else if (_buffer.size() < _socket.Settings().MaxBufferedPushes) {
        _buffer.push_back(std::move(push));
    } else if (push.OnReply) {
        // A channel that never joins must not hold pushes without end.
        push.OnReply("error", JsonValue{{"reason", "buffer full"}});
    }
}

void Channel::Send(PendingPush push)
{
    // Ref and deadline are set here rather than in Push, so time spent in the buffer does not
    // count against the reply. A push without a callback is sent but not tracked.
    push.Ref = _socket.MakeRef();
    push.Deadline = _socket.Now() + push.Timeout.value_or(_socket.Settings().PushTimeout);
    _socket.Push(Message{_topic, push.Event, push.Payload, push.Ref});
    if (push.OnReply)
        _sent.push_back(std::move(push));
}

void Channel::Leave()
{
    if (_state == State::Joined || _state == State::Joining)
        _socket.Push(Message{_topic, std::string(EventLeave), JsonValue::object(), _socket.MakeRef()});
    _state = State::Closed;
    _rejoinAt.reset();
    // Held and unanswered pushes are dropped without calling their callbacks.
    _buffer.clear();
    _sent.clear();
}

void Channel::Fail()
{
    // Keeps both push lists: buffered pushes wait for the next successful join, and sent ones can
    // still be answered or time out. With the default interval, a failure at 15.0 makes the rejoin
    // due at 16.0.
    _state = State::Errored;
    _rejoinAt = _socket.Now() + _socket.Settings().RejoinInterval;
}

void Channel::Deliver(const Message& message)
{
    if (message.Event == EventReply) {
        if (!message.Ref)
            return;
        std::string status;
        const JsonValue* response = &NullJson();
        if (message.Payload.is_object()) {
            if (const auto s = message.Payload.find("status"); s != message.Payload.end() && s->is_string())
                status = s->get<std::string>();
            if (const auto r = message.Payload.find("response"); r != message.Payload.end())
                response = &*r;
        }
        if (_state == State::Joining && *message.Ref == _joinRef) {
            // Copied, not moved, because later rejoins report their outcome to the same callback.
            PushCallback callback = _onJoinReply;
            if (status == "ok") {
                // The state changes before the buffer is flushed, so a push made from OnSend
                // meanwhile is sent directly. Emptying _buffer first keeps this loop on its own
                // list.
                _state = State::Joined;
                _rejoinAt.reset();
                std::vector<PendingPush> buffered = std::move(_buffer);
                _buffer.clear();
                for (PendingPush& push : buffered)
                    Send(std::move(push));
            } else {
                Fail();
            }
            // Runs after the flush, so pushes made by the callback follow the buffered ones.
            if (callback)
                callback(status, *response);
            return;
        }
        for (std::size_t i = 0; i < _sent.size(); ++i) {
            if (_sent[i].Ref == *message.Ref) {
                // Taken out of the list before the call, since the callback may push again and
                // reallocate _sent, or clear it through Leave.
                PendingPush push = std::move(_sent[i]);
                _sent.erase(_sent.begin() + static_cast<std::ptrdiff_t>(i));
                push.OnReply(status, *response);
                return;
            }
        }
        return;
    }
    if (message.Event == EventClose) {
        // Unlike an error, a close schedules no rejoin, and OnSocketOpen revives Errored channels
        // only.
        _state = State::Closed;
        _rejoinAt.reset();
        return;
    }
    if (message.Event == EventError) {
        // A Closed channel ignores the error; failing it would make it join again after Leave.
        if (_state == State::Joined || _state == State::Joining)
            Fail();
    }
}

void Channel::Tick(double now)
{
    // With the default time-out, a join sent at 5.0 fails on the first tick at or after 15.0. If
    // the socket is down when a rejoin falls due, the due time stays set until the socket is open.
    if (_state == State::Joining && now >= _joinDeadline) {
        Fail();
        if (PushCallback callback = _onJoinReply)
            callback("timeout", NullJson());
    } else if (_state == State::Errored && _rejoinAt && now >= *_rejoinAt && _socket.IsConnected()) {
        SendJoin();
    }
    // Walks by index because a callback may append to or clear _sent. After an erase, i already
    // points at the next push.
    for (std::size_t i = 0; i < _sent.size();) {
        if (now >= _sent[i].Deadline) {
            PendingPush push = std::move(_sent[i]);
            _sent.erase(_sent.begin() + static_cast<std::ptrdiff_t>(i));
            push.OnReply("timeout", NullJson());
        } else {
            ++i;
        }
    }
}

void Channel::OnSocketOpen()
{
    if (_state == State::Errored)
        SendJoin();
}

void Channel::OnSocketClose()
{
    if (_state == State::Joined || _state == State::Joining)
        Fail();
}

// Socket -----------------------------------------------------------------------------------------

Socket::Socket(std::string endpoint, ISocketFactory& factory, SocketSettings settings)
    : _endpoint(std::move(endpoint)), _factory(factory), _settings(std::move(settings))
{
}

Socket::~Socket() = default;

double Socket::Now() const
{
    return _settings.Clock ? _settings.Clock() : engine::Time::RealtimeSinceStartup();
}

std::string Socket::MakeRef()
{
    // Incremented first, so the first ref is "1". Joins, pushes, leaves and heartbeats share the
    // count.
    return std::to_string(++_ref);
}

SocketState Socket::State() const
{
    return _transport ? _transport->State() : SocketState::Closed;
}

void Socket::Connect(std::string query)
{
    const SocketState state = State();
    if (state == SocketState::Connecting || state == SocketState::Open)
        return;
    // The old transport is kept rather than destroyed, because Connect may be running inside one
    // of its callbacks. Poll releases it once it is Closed.
    if (_transport)
        _retired.push_back(std::move(_transport));

    // Callbacks of a transport that has been replaced are ignored.
    const engine::LifeToken::Watcher life = _life.Watch();
    // Life is tested first, since reading _transport through a dead socket would be invalid. The
    // pointers are only compared, not followed.
    auto current = [this, life](ISocketTransport* const* slot) {
        return !life.Expired() && *slot != nullptr && *slot == _transport.get();
    };
    // Starts null because the transport's address is unknown until Build returns; callbacks made
    // during Build are therefore ignored.
    auto slot = std::make_shared<ISocketTransport*>(nullptr);
    SocketConfiguration configuration;
    configuration.Url = query.empty() ? _endpoint : _endpoint + "?" + query;
    configuration.OnOpen = [this, current, slot] {
        if (current(slot.get()))
            HandleOpen();
    };
    configuration.OnClose = [this, current, slot](int code, std::string_view message) {
        if (current(slot.get()))
            HandleClose(code, message);
    };
    configuration.OnError = [this, current, slot](std::string_view message) {
        if (current(slot.get()))
            HandleError(message);
    };
    configuration.OnMessage = [this, current, slot](std::string_view text) {
        if (current(slot.get()))
            HandleMessage(text);
    };
    _transport = _factory.Build(std::move(configuration));
    if (!_transport)
        return;
    *slot = _transport.get();
    _transport->Connect();
}

void Socket::Disconnect(std::optional<std::uint16_t> code, std::string reason)
{
    // Channels are not touched here; they fail when the transport reports its close to
    // HandleClose.
    _nextHeartbeat.reset();
    if (_transport && _transport->State() != SocketState::Closed)
        _transport->Close(code, std::move(reason));
}

Channel& Socket::MakeChannel(std::string topic, JsonValue params)
{
    // Held by pointer so that returned references survive growth of the list. Plain new is used
    // because the constructor is private and make_unique could not reach it.
    _channels.push_back(std::unique_ptr<Channel>(new Channel(*this, std::move(topic), std::move(params))));
    return *_channels.back();
}

bool Socket::Push(const Message& message)
{
    if (!IsConnected())
        return false;
    std::string text = Encode(message);
    if (OnSend)
        OnSend(text);
    _transport->Send(std::move(text));
    return true;
}

void Socket::Poll()
{
    const engine::LifeToken::Watcher life = _life.Watch();
    // Transports replaced earlier finish their close here; their callbacks are ignored.
    for (std::size_t i = 0; i < _retired.size();) {
        _retired[i]->Poll();
        if (life.Expired())
            return;
        if (_retired[i]->State() == SocketState::Closed)
            _retired.erase(_retired.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    if (_transport) {
        // A callback may call Connect and move this transport to _retired; it stays alive there
        // while its Poll finishes.
        ISocketTransport* transport = _transport.get();
        transport->Poll();
        if (life.Expired())
            return;
    }
    const double now = Now();
    if (IsConnected() && _nextHeartbeat && now >= *_nextHeartbeat) {
        // Counted from now, not from the missed due time, so a long stall gives one heartbeat
        // rather than a burst: due at 30 but polled at 95, the next comes at 125.
        _nextHeartbeat = now + _settings.HeartbeatInterval;
        Push(Message{std::string(HeartbeatTopic), std::string(HeartbeatEvent), JsonValue::object(), MakeRef()});
    }
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        _channels[i]->Tick(now);
        if (life.Expired())
            return;
    }
}

void Socket::HandleOpen()
{
    _nextHeartbeat = Now() + _settings.HeartbeatInterval;
    const engine::LifeToken::Watcher life = _life.Watch();
    // Errored channels send their joins before the owner's OnOpen runs. The index loop tolerates
    // channels being added from a callback.
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        _channels[i]->OnSocketOpen();
        if (life.Expired())
            return;
    }
    if (OnOpen)
        OnOpen();
}

void Socket::HandleClose(int code, std::string_view message)
{
    _nextHeartbeat.reset();
    // Channels fail first, so OnClose already sees joined and joining ones as Errored.
    for (const auto& channel : _channels)
        channel->OnSocketClose();
    if (OnClose)
        OnClose(code, message);
}

void Socket::HandleError(std::string_view message)
{
    if (OnError)
        OnError(message);
}

void Socket::HandleMessage(std::string_view text)
{
    std::optional<Message> message = Decode(text);
    // Frames that cannot be decoded are dropped before OnMessage sees them.
    if (!message)
        return;
    const engine::LifeToken::Watcher life = _life.Watch();
    if (OnMessage) {
        OnMessage(text, *message);
        if (life.Expired())
            return;
    }
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        // The search does not stop at the first match: channels sharing a topic all hear the
        // message, and refs decide whose reply it is.
        if (_channels[i]->Topic() == message->Topic) {
            _channels[i]->Deliver(*message);
            if (life.Expired())
                return;
        }
    }
}

} // namespace Lobby::Server::Phoenix
