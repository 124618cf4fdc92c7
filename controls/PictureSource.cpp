/*
 * Keeps one pointer for the whole program without owning it, so a registered source must outlive
 * its use.
 */
#include "controls/PictureSource.h"

namespace {

const TPictureSource*& Registered() {
    static const TPictureSource* source = nullptr;
    return source;
}

}  // namespace

void RegisterPictureSource(const TPictureSource* source) { Registered() = source; }

const TPictureSource* CurrentPictureSource() { return Registered(); }
