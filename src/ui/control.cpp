/*
 * Holds the tree of controls and the behaviour they share: position, visibility, drawing order,
 * hit testing and repaint requests. Positions are design pixels relative to the parent and become
 * device pixels only for painting and invalidation. The order of children_ is the stacking order:
 * painting runs forwards through it and hit testing backwards, so the control seen on top is also
 * the one hit. Changes to a control end in Invalidate, which climbs the parent chain to the form
 * and hands it a rectangle; painting later walks down from the root.
 */
#include "ui/control.h"

#include "ui/paint_area.h"

#include <algorithm>

#include "core/text.h"
#include "ui/form.h"

namespace ui {
namespace {

TRect Intersect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    // Rectangles that do not overlap give size 0 instead of a negative one: 0..10 and 20..30 give
    // left 20 and right 10, and right is raised to 20.
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    return r;
}

// Paints a control, then its children over it, each clipped to all its ancestors. The automatic
// size is updated first because the bounds are read right after it. Both early returns come before
// PushClip, so pushes and pops stay paired.
void PaintSubtree(TControl& control, ICanvas& canvas, int dpi, const TRect& parentClip) {
    if (!control.Visible()) {
        return;
    }
    control.UpdateAutoSize(canvas, dpi);
    const TRect bounds = control.DeviceRect(dpi);
    const TRect clip = Intersect(bounds, parentClip);
    // Children are clipped to this same area, so with nothing of it left the whole subtree can be
    // skipped.
    if (clip.Width() <= 0 || clip.Height() <= 0) {
        return;
    }
    canvas.PushClip(clip);
    // Paint gets the full bounds, not the clipped ones, so the layout does not shift when only a
    // part is repainted.
    control.Paint(canvas, TPaintContext{dpi, bounds});
    // Copy: a paint handler must not be able to invalidate the iteration.
    const std::vector<TControl*> children = control.Controls();
    for (TControl* child : children) {
        PaintSubtree(*child, canvas, dpi, clip);
    }
    canvas.PopClip();
}

}  // namespace

TControl::TControl(core::TComponent* owner) : TComponent(owner) {}

bool TControl::Focused() const {
    const TForm* form = Form();
    return form != nullptr && form->FocusedControl() == this;
}

TControl::~TControl() {
    // Leaves the parent while the chain to the form is still intact, so the form can forget this
    // control. Children are only unlinked, not deleted. Their pointer is cleared directly because
    // SetParent would erase from children_ during the loop.
    SetParent(nullptr);
    for (TControl* child : children_) {
        child->parent_ = nullptr;
    }
    children_.clear();
}

// Moves the control to the top of the new parent's children. Passing the current parent changes
// nothing, not even the order, and a parent that would close a loop is ignored.
void TControl::SetParent(TControl* parent) {
    if (parent == parent_) {
        return;
    }
    // A control cannot become a child of itself or of one of its descendants.
    for (TControl* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) {
            return;
        }
    }
    if (parent_ != nullptr) {
        // Both the old area and the form are found through the parent chain, so this must happen
        // before the link is cut.
        Invalidate();
        if (TForm* form = Form()) {
            form->ForgetControl(this);
        }
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
        Invalidate();
    }
}

// The last child is painted last and hit first, so moving to the end of the list puts the control
// on top; SendToBack moves it to the start.
void TControl::BringToFront() {
    if (parent_ == nullptr) {
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
    Invalidate();
}

void TControl::SendToBack() {
    if (parent_ == nullptr) {
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.insert(siblings.begin(), this);
    Invalidate();
}

TForm* TControl::Form() {
    TControl* c = this;
    while (c->parent_ != nullptr) {
        c = c->parent_;
    }
    // Gives null while the topmost control is not a form, as for a control not yet placed in one.
    // Callers have to check for it.
    return dynamic_cast<TForm*>(c);
}

const TForm* TControl::Form() const {
    return const_cast<TControl*>(this)->Form();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == left_ && top == top_ && width == width_ && height == height_) {
        return;
    }
    // Invalidated once with the old bounds and once with the new, so the place the control leaves
    // is repainted too.
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
}

TRect TControl::AbsoluteRect() const {
    int x = 0, y = 0;
    // The root's own position is the window's place on the screen, not part of client coordinates.
    for (const TControl* c = this; c->parent_ != nullptr; c = c->parent_) {
        x += c->left_;
        y += c->top_;
    }
    return {x, y, x + width_, y + height_};
}

TRect TControl::DeviceRect(int dpi) const {
    const TRect r = AbsoluteRect();
    // Scales the edges and not the size, so two controls that share an edge in design pixels share
    // it in device pixels as well, however it rounds.
    return {ScaleDpi(r.left, dpi), ScaleDpi(r.top, dpi), ScaleDpi(r.right, dpi), ScaleDpi(r.bottom, dpi)};
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    // Hiding must invalidate before the flag changes, because Invalidate ignores a control that is
    // not showing. For the same reason showing invalidates afterwards.
    if (!visible) {
        Invalidate();
        if (TForm* form = Form(); form != nullptr && form != this) {
            form->ForgetControl(this);
        }
    }
    visible_ = visible;
    if (visible) {
        Invalidate();
    }
    VisibleChanged();
}

bool TControl::Showing() const {
    for (const TControl* c = this; c != nullptr; c = c->parent_) {
        if (!c->visible_) {
            return false;
        }
    }
    return true;
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    Invalidate();
}

void TControl::SetColor(TColor color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    Invalidate();
}

void TControl::SetParentColor(bool value) {
    parentColor_ = value;
    Invalidate();
}

void TControl::SetFont(const TFontSpec& font) {
    font_ = font;
    Invalidate();
}

void TControl::SetFontColor(TColor color) {
    if (font_.color == color) {
        return;
    }
    font_.color = color;
    Invalidate();
}

void TControl::SetCaption(std::string_view caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = std::string(caption);
    Invalidate();
}

std::optional<std::string> TControl::GetStringProperty(std::string_view property) const {
    if (core::SameText(property, "Caption")) {
        return caption_;
    }
    if (core::SameText(property, "Hint")) {
        return hint_;
    }
    return TComponent::GetStringProperty(property);
}

bool TControl::SetStringProperty(std::string_view property, std::string_view value) {
    if (core::SameText(property, "Caption")) {
        SetCaption(value);
        return true;
    }
    if (core::SameText(property, "Hint")) {
        SetHint(value);
        return true;
    }
    return TComponent::SetStringProperty(property, value);
}

void TControl::MouseDown(TMouseButton button, int x, int y) {
    if (OnMouseDown) {
        OnMouseDown(*this, button, x, y);
    }
}

void TControl::MouseUp(TMouseButton button, int x, int y) {
    if (OnMouseUp) {
        OnMouseUp(*this, button, x, y);
    }
}

void TControl::MouseEnter() {
    if (OnMouseEnter) {
        OnMouseEnter(*this);
    }
}

void TControl::MouseLeave() {
    if (OnMouseLeave) {
        OnMouseLeave(*this);
    }
}

// The handler is called only from here, so an override that leaves out the base call silences
// OnClick.
void TControl::Click() {
    if (OnClick) {
        OnClick(*this);
    }
}

// Takes a point relative to this control in design pixels and returns the deepest control under
// it. A hidden or disabled control gives null for its whole subtree, and the search goes on with
// what lies beneath. Right and bottom edges are outside, so neighbours that touch never both
// match.
TControl* TControl::ControlAtPos(int x, int y) {
    if (!visible_ || !enabled_ || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return nullptr;
    }
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        TControl* child = *it;
        if (TControl* hit = child->ControlAtPos(x - child->left_, y - child->top_)) {
            return hit;
        }
    }
    return this;
}

void TControl::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    // With the parent colour nothing is filled, and what the parent has already painted shows
    // through.
    if (!parentColor_) {
        canvas.FillRect(ctx.bounds, color_);
    }
}

void TControl::Invalidate() {
    if (!Showing()) {
        return;
    }
    TForm* form = Form();
    if (form != nullptr && form->Host() != nullptr) {
        form->InvalidateDevice(DeviceRect(form->Dpi()));
    }
}

void TControl::InvalidatePart(const TRect& local) {
    if (!Showing()) {
        return;
    }
    TForm* form = Form();
    if (form == nullptr || form->Host() == nullptr) {
        return;
    }
    const int dpi = form->Dpi();
    const TRect whole = DeviceRect(dpi);
    // Origin and offset are rounded separately, so the part is widened by one device pixel on each
    // side and then cut to the control. At 144 DPI, in a control starting at 150, local 10..20
    // becomes 165..180 and then 164..181.
    const TRect part{whole.left + ScaleDpi(local.left, dpi) - 1, whole.top + ScaleDpi(local.top, dpi) - 1,
                     whole.left + ScaleDpi(local.right, dpi) + 1,
                     whole.top + ScaleDpi(local.bottom, dpi) + 1};
    const TRect area = Intersect(part, whole);
    if (area.Width() > 0 && area.Height() > 0) {
        form->InvalidateDevice(area);
    }
}

void PaintControlTree(TControl& root, ICanvas& canvas, int dpi) {
    // An area far larger than a window, so in effect only the root's own bounds limit the
    // painting.
    const TRect everything{ScaleDpi(-1'000'000, dpi), ScaleDpi(-1'000'000, dpi), ScaleDpi(1'000'000, dpi),
                           ScaleDpi(1'000'000, dpi)};
    PaintSubtree(root, canvas, dpi, everything);
}

// The given area becomes the outermost clip, and controls entirely outside it are not painted.
void PaintControlTree(TControl& root, ICanvas& canvas, int dpi, const TRect& deviceArea) {
    PaintSubtree(root, canvas, dpi, deviceArea);
}

}  // namespace ui
