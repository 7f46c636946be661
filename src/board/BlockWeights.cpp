/*
 * Holds the weights with which shapes are drawn at each score and turns such JSON text into
 * records. The public parser wraps an inner one: the inner one answers broken syntax or a missing
 * list with nothing, and the wrapper catches what the library throws when a value has the wrong
 * type. Entries that are not objects are dropped and absent numbers become 0, but neither function
 * checks that ranges are ordered or disjoint, or that types are real shapes.
 */
#include "board/BlockWeights.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Log.h"

// The weight table, one score range per line. The text is compact JSON: ranges in ascending score
// order, each listing its shapes in ascending type order.
const char* const BlockWeightJson =
    R"json({"Data":[)json"
    R"json({"MinScore":0,"MaxScore":699,"BlockWeights":[{"Type":0,"Weight":4},{"Type":1,"Weight":4},{"Type":2,"Weight":4},{"Type":3,"Weight":2},{"Type":4,"Weight":1},{"Type":5,"Weight":4},{"Type":6,"Weight":4},{"Type":7,"Weight":2},{"Type":8,"Weight":1},{"Type":9,"Weight":4},{"Type":10,"Weight":2},{"Type":11,"Weight":2},{"Type":12,"Weight":2},{"Type":13,"Weight":4},{"Type":14,"Weight":2},{"Type":15,"Weight":2},{"Type":16,"Weight":2},{"Type":17,"Weight":2},{"Type":18,"Weight":1}]},)json"
    R"json({"MinScore":700,"MaxScore":1399,"BlockWeights":[{"Type":0,"Weight":4},{"Type":1,"Weight":4},{"Type":2,"Weight":4},{"Type":3,"Weight":2},{"Type":5,"Weight":4},{"Type":6,"Weight":4},{"Type":7,"Weight":2},{"Type":9,"Weight":4},{"Type":10,"Weight":2},{"Type":11,"Weight":2},{"Type":12,"Weight":2},{"Type":13,"Weight":2},{"Type":16,"Weight":2},{"Type":17,"Weight":2},{"Type":18,"Weight":1},{"Type":20,"Weight":4},{"Type":21,"Weight":4},{"Type":25,"Weight":1},{"Type":26,"Weight":1},{"Type":27,"Weight":1},{"Type":28,"Weight":1}]},)json"
    R"json({"MinScore":1400,"MaxScore":1999,"BlockWeights":[{"Type":0,"Weight":4},{"Type":1,"Weight":4},{"Type":2,"Weight":4},{"Type":3,"Weight":2},{"Type":4,"Weight":2},{"Type":5,"Weight":4},{"Type":6,"Weight":4},{"Type":7,"Weight":2},{"Type":8,"Weight":2},{"Type":9,"Weight":4},{"Type":10,"Weight":4},{"Type":11,"Weight":4},{"Type":12,"Weight":4},{"Type":13,"Weight":4},{"Type":16,"Weight":2},{"Type":17,"Weight":2},{"Type":18,"Weight":2},{"Type":20,"Weight":2},{"Type":21,"Weight":2},{"Type":22,"Weight":2},{"Type":25,"Weight":2},{"Type":26,"Weight":2},{"Type":27,"Weight":2},{"Type":28,"Weight":2}]},)json"
    R"json({"MinScore":2000,"MaxScore":2699,"BlockWeights":[{"Type":0,"Weight":4},{"Type":1,"Weight":4},{"Type":2,"Weight":4},{"Type":3,"Weight":2},{"Type":4,"Weight":2},{"Type":5,"Weight":4},{"Type":6,"Weight":4},{"Type":7,"Weight":2},{"Type":8,"Weight":2},{"Type":9,"Weight":4},{"Type":10,"Weight":4},{"Type":11,"Weight":4},{"Type":12,"Weight":4},{"Type":13,"Weight":4},{"Type":16,"Weight":2},{"Type":17,"Weight":2},{"Type":18,"Weight":2},{"Type":19,"Weight":2},{"Type":20,"Weight":2},{"Type":21,"Weight":2},{"Type":22,"Weight":2},{"Type":25,"Weight":2},{"Type":26,"Weight":2},{"Type":27,"Weight":2},{"Type":28,"Weight":2}]},)json"
    R"json({"MinScore":2700,"MaxScore":3499,"BlockWeights":[{"Type":0,"Weight":4},{"Type":1,"Weight":4},{"Type":2,"Weight":4},{"Type":3,"Weight":4},{"Type":4,"Weight":2},{"Type":5,"Weight":4},{"Type":6,"Weight":4},{"Type":7,"Weight":4},{"Type":8,"Weight":2},{"Type":9,"Weight":4},{"Type":10,"Weight":2},{"Type":11,"Weight":2},{"Type":12,"Weight":2},{"Type":13,"Weight":2},{"Type":16,"Weight":4},{"Type":17,"Weight":4},{"Type":18,"Weight":2},{"Type":19,"Weight":2},{"Type":20,"Weight":2},{"Type":21,"Weight":2},{"Type":22,"Weight":2},{"Type":25,"Weight":2},{"Type":26,"Weight":2},{"Type":27,"Weight":2},{"Type":28,"Weight":2}]},)json"
    R"json({"MinScore":3500,"MaxScore":99999,"BlockWeights":[{"Type":0,"Weight":4},{"Type":1,"Weight":4},{"Type":2,"Weight":2},{"Type":3,"Weight":4},{"Type":4,"Weight":4},{"Type":5,"Weight":4},{"Type":6,"Weight":4},{"Type":7,"Weight":4},{"Type":8,"Weight":4},{"Type":9,"Weight":4},{"Type":10,"Weight":4},{"Type":11,"Weight":2},{"Type":12,"Weight":2},{"Type":13,"Weight":2},{"Type":16,"Weight":2},{"Type":17,"Weight":2},{"Type":18,"Weight":3},{"Type":19,"Weight":4},{"Type":20,"Weight":4},{"Type":21,"Weight":4},{"Type":22,"Weight":2},{"Type":25,"Weight":2},{"Type":26,"Weight":2},{"Type":27,"Weight":2},{"Type":28,"Weight":2}]})json"
    R"json(]})json";

namespace {

std::optional<BlockWeightData> parseBlockWeightData(std::string_view json) {
    // With exceptions off, malformed text yields a discarded value instead of a throw. The order
    // of the tests matters: [] with a missing key on a const document is undefined, so contains
    // has to pass first.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("Data") ||
        !doc["Data"].is_array()) {
        Engine::Log::Error("Block weight table is not valid JSON");
        return std::nullopt;
    }
    BlockWeightData data;
    for (const auto& range : doc["Data"]) {
        // value() throws on anything but an object, so without this skip one stray element would
        // lose the whole table.
        if (!range.is_object())
            continue;
        BlockWeightByScoreRange r;
        r.MinScore = range.value("MinScore", 0);
        // A missing upper bound becomes 0, which the record defines as unbounded.
        r.MaxScore = range.value("MaxScore", 0);
        if (range.contains("BlockWeights") && range["BlockWeights"].is_array()) {
            for (const auto& w : range["BlockWeights"]) {
                if (!w.is_object())
                    continue;
                // A missing Type becomes 0, which is Block1x1, while a missing Weight becomes 0
                // and excludes the shape. In the table's first range type 0 has weight 4 and type
                // 4 has weight 1, a frequency of four to one.
                r.BlockWeights.push_back({w.value("Type", 0), w.value("Weight", 0)});
            }
        }
        // Kept even when its weight list is absent or empty, so a caller can meet a range with
        // nothing to draw.
        data.Data.push_back(std::move(r));
    }
    // An empty Data array also ends here and gives a result with no ranges, which is not the same
    // as nothing.
    return data;
}

}  // namespace

// One mistyped number refuses the whole table: ranges read before it are lost when the inner call
// unwinds, so no half-read table gets out.
std::optional<BlockWeightData> ParseBlockWeightData(std::string_view json) {
    try {
        return parseBlockWeightData(json);
    } catch (const nlohmann::json::exception& e) {
        // A member of the wrong type (text where a number belongs).
        Engine::Log::Error(std::string("Block weight table has a wrong value type: ") + e.what());
        return std::nullopt;
    }
}
