#include "ui/image.h"

#include "ui/glyphs.h"

namespace ui {

TImage::TImage(core::TComponent* owner) : TControl(owner) {
    SetParentColor(true);
}

void TImage::SetPicture(TPictureKind p) {
    picture_ = p;
    Invalidate();
}

void TImage::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    TControl::Paint(canvas, ctx);
    switch (picture_) {
        case TPictureKind::Background:
            DrawBackground(canvas, ctx.bounds, ctx.dpi);
            break;
        case TPictureKind::Logo:
            DrawLogo(canvas, ctx.bounds, ctx.dpi);
            break;
        case TPictureKind::None:
            break;
    }
}

}  // namespace ui
