/*
 * Pins the JSON form of the saved records: the names and order of members, the spelling of floats
 * and dates, and what reading accepts or refuses. Tests either compare exact text or send a record
 * through JsonService::ToJson and ToObject and compare what comes back. filledGame supplies a
 * saved game that passes CheckGameDataShape, which tests then change in one respect. Dates are
 * written in local time, so tests that compare date text first set a ScopedTimeZone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <ctime>
#include <random>

#include "common/TimeZone.h"
#include "persistence/GameDataFormat.h"
#include "persistence/JsonService.h"
#include "persistence/ProfileData.h"

using namespace ZUserData;
using Engine::DateTime;
using Engine::Ticks;
using Profile::ProfileData;
using Profile::TrackingData;
using Testing::ScopedTimeZone;

namespace {

// A POSIX zone rule, in which the sign counts westwards: CET-1 is one hour ahead of UTC. Summer
// time runs from the last Sunday in March to the last Sunday in October, so January dates show
// +01:00 and July dates +02:00.
constexpr const char* CentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

GameData filledGame() {
    GameData data;
    data.HasSaved = true;
    data.Score = 1234;
    data.Grid.emplace();
    for (int r = 0; r < 8; ++r) {
        Row row;
        for (int c = 0; c < 8; ++c) {
            // Every third diagonal holds -1 and the other cells run through 0 to 6. Row 0 begins
            // -1, 1, 2, -1, and the round-trip test looks for the first two of these in the text.
            row.Cells.push_back(Cell{(r + c) % 3 == 0 ? -1 : (r * 8 + c) % 7});
        }
        data.Grid->Cells.push_back(row);
    }
    // Types 0 and 28 are the ends of the range that the shape check accepts; the table at the end
    // tries -1 and 29.
    data.Blocks = std::vector<Block>{{3, 1, false}, {28, 0, true}, {0, 6, false}};
    // 75.25 is exact in binary, so its text is the same short form again.
    data.Duration = 75.25f;
    data.Moves = 17;
    return data;
}

}  // namespace

TEST(JsonTest, NewSavedGameHasTheExactText) {
    // The whole text is compared, so renaming, moving or adding a member fails here. Absent
    // references are written as null rather than left out.
    EXPECT_EQ(JsonService::ToJson(GameData{}, false),
              R"({"HasSaved":false,"IsBreakBestScore":false,"UsedOneMoreChance":false,)"
              R"("Score":0,"Grid":null,"Blocks":null,"Duration":0.0,"Moves":0,)"
              R"("OMCBlockIDs":null,"LinesCleared":0,"BestCombo":0})");
}

TEST(JsonTest, NewProfileAndTrackingHaveTheExactText) {
    ScopedTimeZone zone(CentralEurope);
    ProfileData profile;
    // Set by hand because a new profile takes the current time, which no fixed text could match.
    profile.LastTimeShowRating = *DateTime::Parse("2026-07-01T12:30:05.25+02:00");
    EXPECT_EQ(JsonService::ToJson(profile, false),
              R"({"BestScore":0,"TutorialPlayTimes":0,"NeedShowRating":true,)"
              R"("ShowedRatingCount":0,"LastTimeShowRating":"2026-07-01T12:30:05.25+02:00"})");

    TrackingData tracking;
    // A winter date given in UTC: 21:30:08Z must come out as 22:30:08+01:00, while the summer date
    // above keeps +02:00.
    tracking.TimeFirstLaunchGame = *DateTime::Parse("2026-12-22T21:30:08Z");
    EXPECT_EQ(JsonService::ToJson(tracking, false),
              R"({"FirstActionMap":{"GAMEOVER":true},)"
              R"("TimeFirstLaunchGame":"2026-12-22T22:30:08+01:00"})");
}

TEST(JsonTest, FilledGameShapeAndRoundTrip) {
    const GameData data = filledGame();
    const std::string text = JsonService::ToJson(data, false);
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_NE(text.find(R"("Grid":{"Cells":[{"Cells":[{"ColorIndex":-1},{"ColorIndex":1},)"),
              std::string::npos);
    EXPECT_NE(text.find(R"("Blocks":[{"Type":3,"ColorIndex":1,"IsEmpty":false},)"
                        R"({"Type":28,"ColorIndex":0,"IsEmpty":true},)"),
              std::string::npos);
    EXPECT_NE(text.find(R"("Duration":75.25,"Moves":17,"OMCBlockIDs":null,)"
                        R"("LinesCleared":0,"BestCombo":0})"),
              std::string::npos);

    const auto back = JsonService::ToObject<GameData>(text);
    ASSERT_TRUE(back);
    // Comparing the two texts covers each member that is written, without comparing the structures
    // field by field.
    EXPECT_EQ(JsonService::ToJson(*back, false), text);
    EXPECT_EQ(CheckGameDataShape(*back), std::nullopt);
}

TEST(JsonTest, PrettyFormIsIndentedAndReadsBack) {
    const GameData data = filledGame();
    const std::string pretty = JsonService::ToJson(data, true);
    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(pretty.rfind("{\n  \"HasSaved\": true,\n  \"IsBreakBestScore\": false,", 0), 0u);
    const auto back = JsonService::ToObject<GameData>(pretty);
    ASSERT_TRUE(back);
    EXPECT_EQ(JsonService::ToJson(*back, false), JsonService::ToJson(data, false));
    // The empty map replaces the GAMEOVER entry a new record starts with. The 24 characters end
    // just after "{}", which leaves out the time that follows.
    EXPECT_EQ(JsonService::ToJson(TrackingData{.FirstActionMap = {}}, true).substr(0, 24),
              "{\n  \"FirstActionMap\": {}");
}

TEST(JsonTest, FloatsUseSevenOrNineDigitsAndAlwaysAPointOrExponent) {
    // Seven digits are kept when they read back to the same float, otherwise nine are used: 0.1
    // stays short, while a third needs 0.333333343. 16777216 has eight digits, so it takes the
    // long form and gains ".0"; 1e+10 already has an exponent and gains nothing.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0.0"},
        {3.0f, "3.0"},
        {-2.0f, "-2.0"},
        {0.1f, "0.1"},
        {75.25f, "75.25"},
        {1.0f / 3.0f, "0.333333343"},
        {16777216.0f, "16777216.0"},
        {1e10f, "1e+10"},
        {1.17549435e-38f, "1.17549435e-38"},
        {3.4028235e38f, "3.40282347e+38"},
        {1e-3f, "0.001"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(Json::FormatFloat(value), text) << value;
    }
}

TEST(JsonTest, EveryFloatReadsBackExactly) {
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Random bit patterns reach all magnitudes, including the subnormal ones, where random
        // decimal values would crowd into a narrow range. Infinities and NaN are skipped, as JSON
        // has no number for them.
        const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string text = Json::FormatFloat(value);
        // This compares values, so a negative zero that lost its sign would still pass.
        ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
        ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
    }
}

TEST(JsonTest, DateTimeTextDropsTrailingFractionZerosAndKeepsTheOffset) {
    ScopedTimeZone zone(CentralEurope);
    const DateTime winter = *DateTime::Parse("2026-01-15T08:00:00Z");
    const struct {
        Ticks Fraction;
        const char* Text;
    } cases[] = {
        {Ticks(0), "2026-01-15T09:00:00+01:00"},
        {Ticks(1), "2026-01-15T09:00:00.0000001+01:00"},
        {Ticks(5'000'000), "2026-01-15T09:00:00.5+01:00"},
        {Ticks(1'234'500), "2026-01-15T09:00:00.12345+01:00"},
        {Ticks(9'999'999), "2026-01-15T09:00:00.9999999+01:00"},
    };
    for (const auto& c : cases) {
        const DateTime moment{winter.Instant + c.Fraction};
        EXPECT_EQ(moment.ToIsoLocal(), c.Text);
        EXPECT_EQ(DateTime::Parse(c.Text), moment) << c.Text;
    }
    EXPECT_EQ(DateTime::Parse("2026-07-15T08:00:00Z")->ToIsoLocal(), "2026-07-15T10:00:00+02:00");
}

TEST(JsonTest, DateTimeReadsOtherOffsetsAndRejectsMalformedText) {
    ScopedTimeZone zone(CentralEurope);
    const DateTime utc = *DateTime::Parse("2026-03-01T10:00:00Z");
    // 05:30 at four and a half hours behind UTC is 10:00 UTC, so the minutes of a negative offset
    // must count in the same direction as its hours.
    EXPECT_EQ(DateTime::Parse("2026-03-01T05:30:00-04:30"), utc);
    EXPECT_EQ(DateTime::Parse("2026-03-01T11:00:00"), utc);  // no offset: local time
    // Digits past the seventh are cut off, not rounded: rounding .123456789 would give 1'234'568.
    EXPECT_EQ(DateTime::Parse("2026-03-01T10:00:00.123456789Z")->Instant - utc.Instant,
              Ticks(1'234'567));
    // Covers missing parts, a month, day or hour out of range, a point without digits, an offset
    // without its colon, and characters before or after a valid text.
    for (const char* bad :
         {"", "2026-03-01", "2026-13-01T00:00:00Z", "2026-02-30T00:00:00Z", "2026-03-01T24:00:00Z",
          "2026-03-01T10:00:00.Z", "2026-03-01T10:00:00+0100", "2026-03-01T10:00:00Zjunk",
          "x026-03-01T10:00:00Z"}) {
        EXPECT_FALSE(DateTime::Parse(bad).has_value()) << bad;
    }
}

TEST(JsonTest, ReadingMatchesByNameIgnoresUnknownAndKeepsConstructorValues) {
    // The members come in another order than they are written in, with an unknown nested value
    // between them that has to be skipped whole.
    const auto profile = JsonService::ToObject<ProfileData>(
        R"({"ShowedRatingCount":4,"Unknown":{"deep":[1,2]},"BestScore":900})");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->BestScore, 900);
    EXPECT_EQ(profile->ShowedRatingCount, 4);
    EXPECT_TRUE(profile->NeedShowRating);  // constructor value
    // The text has no time, so the constructor's current time must remain; five seconds allow for
    // a slow run.
    EXPECT_LE(DateTime::Now().Instant - profile->LastTimeShowRating.Instant,
              std::chrono::seconds(5));
}

TEST(JsonTest, MapsAreFilledInPlace) {
    const auto tracking = JsonService::ToObject<TrackingData>(
        R"({"FirstActionMap":{"TUTORIAL":true,"START":false}})");
    ASSERT_TRUE(tracking);
    // GAMEOVER isn't in the text but comes from the constructor, so reading adds to the map
    // instead of replacing it. The second read shows that a key present in both takes the value
    // from the text.
    const std::map<std::string, bool> expected{
        {"GAMEOVER", true}, {"START", false}, {"TUTORIAL", true}};
    EXPECT_EQ(tracking->FirstActionMap, expected);
    const auto replaced =
        JsonService::ToObject<TrackingData>(R"({"FirstActionMap":{"GAMEOVER":false}})");
    EXPECT_FALSE(replaced->FirstActionMap.at("GAMEOVER"));
}

TEST(JsonTest, NullLiteralIsNoRecordAndNullReferencesAreEmpty) {
    // A null record gives a null pointer without an error, so callers have to check the result
    // before using it.
    EXPECT_EQ(JsonService::ToObject<GameData>("null"), nullptr);
    const auto data = JsonService::ToObject<GameData>(R"({"Grid":null,"OMCBlockIDs":[1,2]})");
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->Grid);
    EXPECT_EQ(data->OMCBlockIDs, (std::vector<int32_t>{1, 2}));
}

// The running game's tallies were added to the record later: a record without them reads as
// 0 and restores; one with them keeps them.
TEST(JsonTest, SavedGameTalliesAreReadWhenPresentAndZeroWhenAbsent) {
    GameData data = filledGame();
    std::string text = JsonService::ToJson(data, false);
    // The search text starts with the comma before the tallies. As they are the last members,
    // cutting there and adding "}" leaves valid JSON.
    const std::string tallies = R"(,"LinesCleared":0,"BestCombo":0)";
    const size_t at = text.find(tallies);
    ASSERT_NE(at, std::string::npos);
    const auto old = JsonService::ToObject<GameData>(text.substr(0, at) + "}");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->LinesCleared, 0);
    EXPECT_EQ(old->BestCombo, 0);
    // Moves stands just before the cut, so its value shows that the rest of the record was still
    // read in full.
    EXPECT_EQ(old->Moves, 17);
    EXPECT_EQ(CheckGameDataShape(*old), std::nullopt);

    data.LinesCleared = 12;
    data.BestCombo = 3;
    const auto back = JsonService::ToObject<GameData>(JsonService::ToJson(data, false));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->LinesCleared, 12);
    EXPECT_EQ(back->BestCombo, 3);
}

TEST(JsonTest, WrongKindsOfValuesAreRejectedNamingTheMember) {
    const struct {
        const char* Text;
        const char* Names;
    } cases[] = {
        {R"({"Score":"12"})", "Score"},
        {R"({"Score":12.5})", "Score"},
        {R"({"Score":4294967296})", "Score"},
        {R"({"HasSaved":1})", "HasSaved"},
        {R"({"Duration":1e300})", "Duration"},
        {R"({"Grid":{"Cells":[{"Cells":null}]}})", "Grid.Cells[0].Cells"},
        {R"({"Blocks":[{"Type":true}]})", "Blocks[0].Type"},
        {"[1,2]", "the record"},
        {"{\"Score\":1", "not JSON"},
        {"", "not JSON"},
    };
    for (const auto& c : cases) {
        try {
            (void)JsonService::ToObject<GameData>(c.Text);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.Text;
        } catch (const Json::JsonError& error) {
            EXPECT_NE(std::string(error.what()).find(c.Names), std::string::npos)
                << c.Text << " -> " << error.what();
        }
    }
    // A decimal point alone is no reason to refuse: 12.0 is a whole number and reads as 12, unlike
    // 12.5 above.
    EXPECT_EQ(JsonService::ToObject<GameData>(R"({"Score":12.0})")->Score, 12);
}

TEST(JsonTest, TextsAreEscapedAndReadBack) {
    TrackingData tracking;
    tracking.FirstActionMap["quote\"back\\slash\nnew\x01 \xC3\xA9"] = false;
    const std::string text = JsonService::ToJson(tracking, false);
    EXPECT_NE(text.find(R"("quote\"back\\slash\nnew\u0001 )"), std::string::npos);
    EXPECT_EQ(JsonService::ToObject<TrackingData>(text)->FirstActionMap, tracking.FirstActionMap);
}

TEST(JsonTest, ShapeCheckTable) {
    const struct {
        const char* Name;
        // Each entry changes a fresh filledGame, so damage doesn't carry over to the next case.
        // The lambdas capture nothing and can therefore be held as plain function pointers.
        void (*Damage)(GameData&);
        bool Valid;
    } cases[] = {
        {"filled game", [](GameData&) {}, true},
        {"new record", [](GameData& d) { d = GameData{}; }, true},
        {"seven rows", [](GameData& d) { d.Grid->Cells.pop_back(); }, false},
        {"nine cells", [](GameData& d) { d.Grid->Cells[3].Cells.push_back({}); }, false},
        {"two blocks", [](GameData& d) { d.Blocks->pop_back(); }, false},
        {"four blocks", [](GameData& d) { d.Blocks->push_back({}); }, false},
        {"type 29", [](GameData& d) { (*d.Blocks)[1].Type = 29; }, false},
        {"type -1", [](GameData& d) { (*d.Blocks)[0].Type = -1; }, false},
        {"block without colour", [](GameData& d) { (*d.Blocks)[2].ColorIndex = -1; }, false},
        {"saved without grid", [](GameData& d) { d.Grid.reset(); }, false},
        {"negative score", [](GameData& d) { d.Score = -1; }, false},
        {"negative duration", [](GameData& d) { d.Duration = -1.0f; }, false},
    };
    for (const auto& c : cases) {
        GameData data = filledGame();
        c.Damage(data);
        // The check returns a value when it finds a problem and nullopt when the shape is good,
        // hence the negation.
        EXPECT_EQ(!CheckGameDataShape(data).has_value(), c.Valid) << c.Name;
    }
}

// Whatever is read or held, what is written reads back, in any time zone: texts at the calendar's
// edges whose moment falls outside years 1..9999 somewhere were written as "-001-…" or
// "10000-…", which the next read refused.
TEST(JsonTest, DatesAtTheCalendarsEdgesAlwaysWriteReadableText) {
    // Each text can be read, but its moment may lie in another year elsewhere: 23:59:59-01:00 on
    // the last day of 9999 is already 00:59:59 UTC in year 10000.
    const char* texts[] = {"0000-01-01T00:00:00+01:00", "0000-01-01T00:00:00-23:59",
                           "0001-01-01T00:00:00+00:00", "9999-12-31T23:59:59-01:00",
                           "9999-12-31T23:59:59.9999999-23:59"};
    // In ticks of 100 ns the 64-bit extremes lie about 29,000 years either side of 1970, far
    // outside the four-digit years.
    const DateTime held[] = {DateTime::FromUnixTicks(INT64_MIN), DateTime::FromUnixTicks(INT64_MAX),
                             DateTime::FromUnixTicks(0)};
    // The signs are POSIX ones again: "<-14>14" is 14 hours behind UTC and "<+12>-12" is 12 hours
    // ahead, so both ends of the calendar get pushed over the edge.
    for (const char* zone : {"UTC0", CentralEurope, "<-14>14", "<+12>-12"}) {
        ScopedTimeZone scoped(zone);
        std::vector<DateTime> moments(std::begin(held), std::end(held));
        for (const char* text : texts) {
            const auto read = DateTime::Parse(text);
            ASSERT_TRUE(read.has_value()) << text;
            moments.push_back(*read);
        }
        for (const DateTime& moment : moments) {
            const std::string written = moment.ToIsoLocal();
            const auto again = DateTime::Parse(written);
            ASSERT_TRUE(again.has_value()) << zone << ": " << written;
            // The written text is compared with itself after another read and not with the
            // original, since a moment outside the calendar can't be written as it is. What counts
            // is that the text no longer changes.
            EXPECT_EQ(again->ToIsoLocal(), written) << zone;
        }
    }
}
