#pragma once
// What the play screen's end-to-end tests share: the saved-game file read and written as the
// program does, the window pixels of the board and the tray in the default 540 x 960 window, and
// xdotool drags of tray blocks onto board anchors.
#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "board/BlockHelper.h"
#include "e2e/XSession.h"
#include "persistence/EncryptionUtil.h"
#include "persistence/GameDataFormat.h"
#include "persistence/ProfileData.h"
#include "support/core/Constants.h"

namespace PlayE2E {

using namespace E2E;

inline fs::path SavedGamePath(const fs::path& dataDir) {
    return dataDir / std::string(Constants::FilePaths::DataGame).substr(1);
}

// The stored game, for a player who has passed the tutorial (so the start goes to that game).
inline void WriteSavedGame(const fs::path& dataDir, const ZUserData::GameData& record) {
    fs::create_directories(dataDir);
    const fs::path profilePath = dataDir / std::string(Constants::FilePaths::Profile).substr(1);
    if (!fs::exists(profilePath)) {
        Profile::ProfileData profile;
        profile.TutorialPlayTimes = 1;
        ZUserData::Json::Writer writer(false);
        writer.Value(profile);
        std::ofstream(profilePath) << ZUserData::EncryptionUtil::Encrypt(writer.Text());
    }
    ZUserData::Json::Writer writer(false);
    writer.Value(record);
    std::ofstream(SavedGamePath(dataDir)) << ZUserData::EncryptionUtil::Encrypt(writer.Text());
}

// The record in the file, or nothing when the file is missing or cannot be read back.
inline std::optional<ZUserData::GameData> ReadSavedGame(const fs::path& dataDir) {
    try {
        const std::string text = ReadFile(SavedGamePath(dataDir));
        ZUserData::GameData record;
        ZUserData::Json::Reader::Read(
            nlohmann::json::parse(ZUserData::EncryptionUtil::Decrypt(text)), record, "");
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A record from 8 rows of text ('.' empty, a digit the colour) and the tray.
inline ZUserData::GameData Record(const std::array<std::string, 8>& rows,
                                  std::vector<ZUserData::Block> tray, int score = 0) {
    ZUserData::GameData record;
    record.HasSaved = true;
    record.Score = score;
    ZUserData::Board board;
    for (const std::string& text : rows) {
        ZUserData::Row row;
        for (int c = 0; c < 8; ++c)
            row.Cells.push_back({text[size_t(c)] == '.' ? -1 : text[size_t(c)] - '0'});
        board.Cells.push_back(row);
    }
    record.Grid = board;
    record.Blocks = std::move(tray);
    return record;
}

// Window pixels in the 540 x 960 window: 50 px per world unit; the board's centre 1.1 units
// above the screen's, cells 1.1615 apart; slot origins 3.4 units apart, 7.6 units below.
constexpr float Unit = 50.0f, Pitch = 1.01f * 1.15f;
inline float CellX(float col) {
    return 270 + Unit * (col - 3.5f) * Pitch;
}
inline float CellY(float row) {
    return 480 - Unit * (1.1f + (3.5f - row) * Pitch);
}

struct BlockSize {
    int Width, Height;
};
inline BlockSize SizeOf(int type) {
    const Float2 size = BlockHelper::GetBlockSize(type);
    return {static_cast<int>(size.x), static_cast<int>(size.y)};
}

// The centre of a resting tray block.
inline std::array<int, 2> SlotPoint(int slot, int type) {
    const float x = 270 + Unit * 3.4f * static_cast<float>(slot - 1);
    const float y = 480 + Unit * (7.6f - static_cast<float>(SizeOf(type).Height) * 0.2525f);
    return {int(x), int(y)};
}

// The pointer that holds a block of `type` with its top-left shape cell over (row, col): the
// held block floats 0.55 x (height + 2) cell heights above the pointer.
inline std::array<int, 2> PointerFor(int type, int row, int col) {
    const BlockSize s = SizeOf(type);
    const float x = CellX(static_cast<float>(col) + static_cast<float>(s.Width - 1) / 2);
    const float y = CellY(static_cast<float>(row) + static_cast<float>(s.Height - 1) / 2) +
                    Unit * Pitch * 0.55f * static_cast<float>(s.Height + 2);
    return {int(x + 0.5f), int(y + 0.5f)};
}

// xdotool on one window of a private display.
class Pointer {
public:
    Pointer(std::string display, std::string window)
        : _xdo("DISPLAY=" + std::move(display) + " xdotool "), _window(std::move(window)) {}
    void MoveTo(int x, int y, std::chrono::milliseconds pause = 40ms) const {
        Capture(_xdo + "mousemove --window " + _window + " " + std::to_string(x) + " " +
                std::to_string(y) + " 2>/dev/null");
        std::this_thread::sleep_for(pause);
    }
    void Down() const { Capture(_xdo + "mousedown 1 2>/dev/null"); }
    void Up() const { Capture(_xdo + "mouseup 1 2>/dev/null"); }
    void Key(const std::string& key) const {
        Capture(_xdo + "key --window " + _window + " " + key + " 2>/dev/null");
    }
    // Press on a tray block, move in steps to the anchor, release.
    void Drag(int slot, int type, int row, int col) const {
        const auto from = SlotPoint(slot, type), to = PointerFor(type, row, col);
        MoveTo(from[0], from[1]);
        Down();
        std::this_thread::sleep_for(60ms);
        for (int i = 1; i <= 6; ++i)
            MoveTo(from[0] + (to[0] - from[0]) * i / 6, from[1] + (to[1] - from[1]) * i / 6);
        std::this_thread::sleep_for(120ms);  // the lift's glide ends before the release
        Up();
    }

private:
    std::string _xdo, _window;
};

}  // namespace PlayE2E
