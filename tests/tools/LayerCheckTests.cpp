// The layer graph of CONVENTIONS.md holds for the whole tree, and the check catches what it is
// there for: an include up a layer, SDL outside the platform layer, a folder in no layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LayerCheck.h"
#include "common/TempDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path SourceRoot = fs::path(TOLVANIS_SOURCE_DIR) / "src";

LayerCheck::LayerGraph projectGraph() {
    return LayerCheck::ParseGraph(
        Testing::ReadFile(fs::path(TOLVANIS_SOURCE_DIR) / "CONVENTIONS.md"));
}

TEST(LayerCheck, TheTreeFollowsTheGraph) {
    const auto violations = LayerCheck::Check(projectGraph(), SourceRoot);
    for (const auto& violation : violations)
        ADD_FAILURE() << LayerCheck::Describe(violation);
    EXPECT_TRUE(violations.empty());
}

struct Mutation {
    const char* File;     // under src/, created or appended to
    const char* Include;  // the line added
    const char* From;
    const char* To;
};

class LayerCheckMutation : public ::testing::TestWithParam<Mutation> {};

// Each mutation of a scratch copy of src/ must be reported, and be the only report.
TEST_P(LayerCheckMutation, IsReported) {
    const Mutation& mutation = GetParam();
    Testing::TempDir scratch("tolvanis-layers");
    const fs::path copy = scratch.Dir() / "src";
    fs::copy(SourceRoot, copy, fs::copy_options::recursive);
    const fs::path target = copy / mutation.File;
    fs::create_directories(target.parent_path());
    Testing::WriteFile(target, (fs::exists(target) ? Testing::ReadFile(target) : "") +
                                   "\n#include " + mutation.Include + "\n");

    const auto violations = LayerCheck::Check(projectGraph(), copy);
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].File, mutation.File);
    EXPECT_EQ(violations[0].From, mutation.From);
    EXPECT_EQ(violations[0].To, mutation.To);
}

INSTANTIATE_TEST_SUITE_P(
    Mutations, LayerCheckMutation,
    ::testing::Values(Mutation{"board/BoardBits.h", "\"play/Gameplay.h\"", "board", "play"},
                      Mutation{"board/BoardBits.h", "\"platform/engine/core/objects/GameObject.h\"",
                               "board", "platform/engine"},
                      Mutation{"support/core/Utils.h", "<SDL2/SDL.h>", "support/core", "SDL"},
                      Mutation{"persistence/Json.cpp", "\"services/leaderboard/Leaderboard.h\"",
                               "persistence", "services"},
                      Mutation{"screens/Bootstrap.cpp", "<emscripten.h>", "screens", "web"},
                      Mutation{"newlayer/Thing.cpp", "\"board/BoardBits.h\"", "", "board"}));

TEST(LayerCheck, MalformedGraphsAreRefused) {
    for (const char* text :
         {"no block here", "```layers\nboard support/core\n```", "```layers\nboard : nowhere\n```",
          "```layers\nboard :\nboard :\n```"}) {
        EXPECT_THROW(LayerCheck::ParseGraph(text), std::runtime_error) << text;
    }
}

TEST(LayerCheck, FilesBelongToTheLongestLayer) {
    const auto graph = projectGraph();
    EXPECT_EQ(LayerCheck::LayerOf(graph, "board/view/TileComponent.h"), "board/view");
    EXPECT_EQ(LayerCheck::LayerOf(graph, "board/BoardBits.h"), "board");
    EXPECT_EQ(LayerCheck::LayerOf(graph, "screens/popups/GameoverPopup.h"), "screens");
    EXPECT_EQ(LayerCheck::LayerOf(graph, "boardgame/X.h"), "");
}

}  // namespace
