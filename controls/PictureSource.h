#pragma once
// Where the list scroll bars and the list boxes take their pictures from: the track and thumb of
// the bars, the play and pause marks of the playing line. The main window registers its hidden
// images at creation, before any bar is laid out or any list painted; the controls read the
// current pictures at every layout or paint.
#include "platform/vcl/ExtCtrls.h"

class TPictureSource {
public:
    virtual ~TPictureSource() = default;
    virtual const TPicture& TrackPicture() const = 0;
    virtual const TPicture& ThumbPicture() const = 0;
    virtual const TPicture& PlayPicture() const = 0;
    virtual const TPicture& PausePicture() const = 0;
};

// A source over four images (the main window's hidden ones); the images must outlive it.
class TImagePictureSource : public TPictureSource {
public:
    TImagePictureSource(const TImage& track, const TImage& thumb, const TImage& play, const TImage& pause)
        : track_(track), thumb_(thumb), play_(play), pause_(pause) {}
    const TPicture& TrackPicture() const override { return track_.Picture(); }
    const TPicture& ThumbPicture() const override { return thumb_.Picture(); }
    const TPicture& PlayPicture() const override { return play_.Picture(); }
    const TPicture& PausePicture() const override { return pause_.Picture(); }

private:
    const TImage& track_;
    const TImage& thumb_;
    const TImage& play_;
    const TImage& pause_;
};

// The registered source (nullptr: none; the controls then draw without pictures).
void RegisterPictureSource(const TPictureSource* source);
const TPictureSource* CurrentPictureSource();
