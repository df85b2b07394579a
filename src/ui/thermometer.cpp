/*
 * Paints the glass tube, the filled bulb and the two scales of a thermometer. Positions are kept
 * in design pixels and converted by the paint context while painting, so a change of DPI needs no
 * new values. The setters store their values and request a repaint; the tube and bulb setters
 * leave the ticks alone, so the owner must supply matching ticks.
 */
#include "ui/thermometer.h"

namespace ui {
namespace {

constexpr int kTickTextHeight = 16;
constexpr int kBulbRadius = 14;
constexpr TColor kGlassColor = TColor::Rgb(0xD8DCE3);

}  // namespace

TThermometer::TThermometer(core::TComponent* owner) : TControl(owner) {
    SetParentColor(true);
    SetFont(TFontSpec{"Segoe UI", 12, false, kWhite});
}

void TThermometer::SetTube(int left, int width) {
    tubeLeft_ = left;
    tubeWidth_ = width;
    Invalidate();
}

void TThermometer::SetBulbCenterY(int y) {
    bulbCenterY_ = y;
    Invalidate();
}

void TThermometer::SetMercuryColor(TColor c) {
    mercury_ = c;
    Invalidate();
}

void TThermometer::SetTicks(std::vector<TScaleTick> left, std::vector<TScaleTick> right) {
    left_ = std::move(left);
    right_ = std::move(right);
    Invalidate();
}

void TThermometer::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    TControl::Paint(canvas, ctx);
    // Glass: the tube from the top down to the bulb, outlined, the bulb full of mercury.
    const int centerX = tubeLeft_ + tubeWidth_ / 2;
    const TRect tube = ctx.Map({tubeLeft_, 0, tubeLeft_ + tubeWidth_, bulbCenterY_});
    canvas.FillRoundRect(tube, ctx.ScaleF(tubeWidth_ / 2.0f), kGlassColor.WithAlpha(60));
    canvas.FrameRect(tube, kGlassColor, ctx.ScaleF(1));
    const TRect bulb = ctx.Map({centerX - kBulbRadius, bulbCenterY_ - kBulbRadius, centerX + kBulbRadius,
                                bulbCenterY_ + kBulbRadius});
    // Drawn after the tube so that it covers the tube's lower end, which reaches the bulb's
    // centre.
    canvas.FillEllipse(bulb, mercury_);
    canvas.FrameEllipse(bulb, kGlassColor, ctx.ScaleF(1));

    const TFontSpec font = ctx.ScaleFont(Font());
    for (const TScaleTick& tick : left_) {
        const TRect area =
            ctx.Map({0, tick.Y - kTickTextHeight / 2, tubeLeft_ - 2, tick.Y + kTickTextHeight / 2});
        canvas.Text(area, tick.Text, font, TTextAlign::Right, TTextVAlign::Center);
    }
    const int rightStart = tubeLeft_ + tubeWidth_ + 2;
    for (const TScaleTick& tick : right_) {
        const TRect area =
            ctx.Map({rightStart, tick.Y - kTickTextHeight / 2, Width(), tick.Y + kTickTextHeight / 2});
        canvas.Text(area, tick.Text, font, TTextAlign::Left, TTextVAlign::Center);
    }
}

}  // namespace ui
