/*
 * Maps each screen kind to its enumerator's name as a static string, so the caller never frees the
 * result.
 */
#include "screens/framework/SceneType.h"

namespace ZZ {

const char* SceneTypeName(SceneType type) {
    switch (type) {
        case SceneType::DEFAULT:
            return "DEFAULT";
        case SceneType::SCENE:
            return "SCENE";
        case SceneType::SCENE_CLEAR_ALL:
            return "SCENE_CLEAR_ALL";
        case SceneType::POPUP:
            return "POPUP";
        case SceneType::VIEW:
            return "VIEW";
        case SceneType::VIEW_FULL_SCREEN:
            return "VIEW_FULL_SCREEN";
        case SceneType::LOADING:
            return "LOADING";
        case SceneType::TAB:
            return "TAB";
    }
    // Reached only by a value outside the enumerators, such as 8 cast to SceneType.
    return "unknown";
}

}  // namespace ZZ
