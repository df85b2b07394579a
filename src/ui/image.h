#pragma once
// Picture control. Pictures are drawn in code (no bitmap resources): the window background and the
// logo; None draws nothing.
#include "ui/control.h"

namespace ui {

enum class TPictureKind { None, Background, Logo };

class TImage : public TControl {
  public:
    explicit TImage(core::TComponent* owner);
    std::string ClassName() const override { return "TImage"; }

    TPictureKind Picture() const { return picture_; }
    void SetPicture(TPictureKind p);

    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

  private:
    TPictureKind picture_ = TPictureKind::None;
};

}  // namespace ui
