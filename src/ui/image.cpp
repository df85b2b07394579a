#include "ui/image.h"

#include <string>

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
        case TPictureKind::Background: {
            // The window's backdrop lies under every page: drawn once per size and then copied,
            // so a chart's update does not blend the facets again.
            std::string key = std::to_string(ctx.dpi);
            key.append(",").append(std::to_string(ctx.bounds.Width()));
            key.append(",").append(std::to_string(ctx.bounds.Height()));
            canvas.CachedLayer(this, key, ctx.bounds,
                               [&](ICanvas& layer) { DrawBackground(layer, ctx.bounds, ctx.dpi); });
            break;
        }
        case TPictureKind::Logo:
            DrawLogo(canvas, ctx.bounds, ctx.dpi);
            break;
        case TPictureKind::None:
            break;
    }
}

}  // namespace ui
