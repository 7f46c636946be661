#include "Catalog.h"

namespace Assetgen {

std::vector<PictureSpec> AllPictures() {
    std::vector<PictureSpec> all;
    for (auto group : {BoardPictures, InterfacePictures, LetteringPictures, BackgroundPictures}) {
        std::vector<PictureSpec> pictures = group();
        all.insert(all.end(), pictures.begin(), pictures.end());
    }
    return all;
}

}  // namespace Assetgen
