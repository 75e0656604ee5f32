// The crowd's stored fields as a settings file would give them.

#include "minigames/crowd/AudienceController.h"
#include "tests/minigames/common/ComponentDataRead.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace Minigames::Crowd;
using wnx::test::ReadDataMember;

TEST(AudienceDataTest, EachMemberReadsIntoItsFieldAndAWrongTypeNamesIt)
{
    const wnx::test::DataReadCase cases[] = {
        {R"({"interestMax": 3})", [](auto t) { return ReadDataMember(t, &AudienceController::Data::interestMax); },
         "3"},
        {R"({"clapDelay": 2})", [](auto t) { return ReadDataMember(t, &AudienceController::Data::clapDelay); }, "2"},
        {R"({"maxAnim": "four"})", [](auto t) { return ReadDataMember(t, &AudienceController::Data::maxAnim); },
         "maxAnim: expected a 32-bit integer, got a string"},
        {R"({"sfxVolumeModLoop": 0.7})",
         [](auto t) { return ReadDataMember(t, &AudienceMasterController::Data::sfxVolumeModLoop); }, "0.7"},
    };
    wnx::test::ExpectDataReads(cases);
}

} // namespace
