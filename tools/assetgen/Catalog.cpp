/*
 * Joins the picture groups into one list, keeping the order of the groups and of the recipes
 * inside each one.
 */
#include "Catalog.h"

namespace Assetgen {

std::vector<PictureRecipe> AllPictures() {
    std::vector<PictureRecipe> all;
    for (auto group : {BoardPictures, InterfacePictures, LetteringPictures, BackgroundPictures,
                       TutorialPictures, MarkPictures}) {
        std::vector<PictureRecipe> pictures = group();
        all.insert(all.end(), pictures.begin(), pictures.end());
    }
    return all;
}

}  // namespace Assetgen
