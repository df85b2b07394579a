#pragma once
// Windowless control: a named component with a place in a parent's z-order, bounds in 96-DPI design
// pixels relative to the parent, colours, font, texts and mouse events. The Win32 host paints the
// tree through ICanvas and feeds input through TForm; nothing here touches the operating system.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "ui/canvas.h"
#include "ui/colors.h"
#include "ui/dpi.h"

namespace ui {

class TForm;

enum class TCursor { Arrow, HandPoint };
enum class TMouseButton { Left, Right, Middle };

class TControl : public core::TComponent {
  public:
    using TNotifyEvent = std::function<void(TControl& sender)>;
    using TMouseEvent = std::function<void(TControl& sender, TMouseButton button, int x, int y)>;

    explicit TControl(core::TComponent* owner);
    ~TControl() override;

    std::string ClassName() const override { return "TControl"; }

    // --- parent and z-order (Controls() runs from bottom to top)
    TControl* Parent() const { return parent_; }
    void SetParent(TControl* parent);  // joins on top of the new parent's children
    const std::vector<TControl*>& Controls() const { return children_; }
    void BringToFront();
    void SendToBack();
    TForm* Form();  // the root form, or nullptr when the control is not in a form's tree
    const TForm* Form() const;

    // --- bounds in design pixels, relative to the parent
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    // Bounds relative to the root form's client area, in design pixels.
    TRect AbsoluteRect() const;
    // Same, in device pixels for a DPI (edges scaled separately so neighbours never leave gaps).
    TRect DeviceRect(int dpi) const;

    // --- state
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent visible.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Hovered() const { return hovered_; }
    bool Pressed() const { return pressed_; }

    // --- look
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // When true the control paints no background of its own: the parent shows through.
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    // Font with height in design pixels.
    const TFontSpec& Font() const { return font_; }
    void SetFont(const TFontSpec& font);
    void SetFontColor(TColor color);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor) { cursor_ = cursor; }

    // --- texts
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption);
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string_view hint) { hint_ = std::string(hint); }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value) { showHint_ = value; }
    // The hint the host shows: Hint() unless a control has more to say (a label whose text is cut).
    virtual std::string HintText() const { return hint_; }
    // Name that assistive technology reads for the control (a value's title).
    virtual std::string AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(std::string_view name) { accessibleName_ = std::string(name); }
    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t tag) { tag_ = tag; }

    // "Caption" and "Hint"; subclasses add theirs and call up.
    std::optional<std::string> GetStringProperty(std::string_view property) const override;
    bool SetStringProperty(std::string_view property, std::string_view value) override;

    // --- events
    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // --- keyboard: controls with TabStop take the focus with Tab / Shift+Tab
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value) { tabStop_ = value; }
    bool Focused() const;
    // A key pressed while the control has the focus (virtual-key code); true when handled.
    virtual bool KeyDown(int /*key*/, bool /*ctrl*/) { return false; }

    // Input entry points (called by TForm's routing; x, y in design pixels relative to the control).
    virtual void MouseDown(TMouseButton button, int x, int y);
    virtual void MouseUp(TMouseButton button, int x, int y);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void Click();  // a left press and release on the same control

    // Topmost showing, enabled control at a point given in design pixels relative to this control
    // (this control itself when no child takes the point); nullptr when the point is outside or this
    // control is hidden or disabled.
    TControl* ControlAtPos(int x, int y);

    // Called by the tree walk before the control is painted: a control whose size follows its content
    // (an auto-sized label) measures itself here.
    virtual void UpdateAutoSize(ICanvas& /*canvas*/, int /*dpi*/) {}
    // Draws the control's own content inside ctx.bounds; children are drawn afterwards by the tree walk.
    virtual void Paint(ICanvas& canvas, const TPaintContext& ctx);

    // Asks the form's host to repaint this control's area.
    void Invalidate();
    // Asks for a part of this control's area only (design pixels relative to the control), one
    // device pixel wider on every side for anti-aliased edges.
    void InvalidatePart(const TRect& local);

  protected:
    // Called after the visible flag changed.
    virtual void VisibleChanged() {}

  private:
    friend class TForm;
    void SetHovered(bool v) { hovered_ = v; }
    void SetPressed(bool v) { pressed_ = v; }

    TControl* parent_ = nullptr;
    std::vector<TControl*> children_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
    TColor color_ = kWindowColor;
    bool parentColor_ = false;
    TFontSpec font_{};
    TCursor cursor_ = TCursor::Arrow;
    std::string caption_;
    std::string hint_;
    bool showHint_ = false;
    std::intptr_t tag_ = 0;
    std::string accessibleName_;
    bool tabStop_ = false;
};

// Walks a tree and paints every showing control, parents before children, each clipped to its own
// and its parents' bounds.
void PaintControlTree(TControl& root, ICanvas& canvas, int dpi);

}  // namespace ui
