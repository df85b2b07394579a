#pragma once
// The glass of a thermometer: a tube standing on a bulb, with a scale on each side. The mercury
// column is a separate control laid over the tube by its owner, so that its height can follow a
// reading without repainting the scale. Tick positions are in design pixels from the control's top.
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

struct TScaleTick {
    int Y = 0;  // design pixels from the top of the control
    std::string Text;
};

class TThermometer : public TControl {
  public:
    explicit TThermometer(core::TComponent* owner);
    std::string ClassName() const override { return "TThermometer"; }

    // Left and right of the tube, design pixels from the control's left edge.
    int TubeLeft() const { return tubeLeft_; }
    int TubeWidth() const { return tubeWidth_; }
    void SetTube(int left, int width);
    // Centre of the bulb, design pixels from the top; the tube ends there.
    int BulbCenterY() const { return bulbCenterY_; }
    void SetBulbCenterY(int y);
    TColor MercuryColor() const { return mercury_; }
    void SetMercuryColor(TColor c);

    // Ticks with their text at the left (right-aligned: "30 -") and at the right ("- 100").
    const std::vector<TScaleTick>& LeftTicks() const { return left_; }
    const std::vector<TScaleTick>& RightTicks() const { return right_; }
    void SetTicks(std::vector<TScaleTick> left, std::vector<TScaleTick> right);

    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

  private:
    int tubeLeft_ = 40;
    int tubeWidth_ = 16;
    int bulbCenterY_ = 140;
    TColor mercury_ = TColor::Rgb(0x069044);
    std::vector<TScaleTick> left_;
    std::vector<TScaleTick> right_;
};

}  // namespace ui
