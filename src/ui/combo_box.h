#pragma once
// Drop-down selector: a list of item texts and the selected index. The host opens the list as a
// popup menu when the box is clicked.
#include <vector>

#include "ui/control.h"

namespace ui {

class TComboBox : public TControl {
  public:
    explicit TComboBox(core::TComponent* owner);
    std::string ClassName() const override { return "TComboBox"; }

    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(std::vector<std::string> items);
    void AddItem(std::string_view text);
    void Clear();
    // -1 when nothing is selected. Setting it does not raise OnChange (as a program change).
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    // Text of the selected item, empty when none.
    std::string Text() const;

    // Raised when the user picks an item.
    TNotifyEvent OnChange;

    // "Items" (list) and "Text" beside the base properties.
    std::optional<std::string> GetStringProperty(std::string_view property) const override;
    bool SetStringProperty(std::string_view property, std::string_view value) override;
    std::optional<std::vector<std::string>> GetStringsProperty(std::string_view property) const override;
    bool SetStringsProperty(std::string_view property, const std::vector<std::string>& value) override;

    // Opens the item list through the host and applies the choice.
    void Click() override;
    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

  private:
    std::vector<std::string> items_;
    int itemIndex_ = -1;
};

}  // namespace ui
