#pragma once
// Owned-component base: an owner frees the components it owns, in reverse order of creation.
// Components have a name, can be found by name, and expose string properties by name so that
// generic code (translation, automation) can read and set texts without knowing the class.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class TComponent {
  public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TComponent* Owner() const { return owner_; }

    // Owned components in creation order.
    const std::vector<TComponent*>& Components() const { return components_; }
    // Case-insensitive search among the directly owned components; nullptr when absent.
    TComponent* FindComponent(std::string_view name) const;

    virtual std::string ClassName() const { return "TComponent"; }
    // Forms and data modules are the roots of designed component trees: the translation components
    // name their language-file section after them and accept no other owner.
    virtual bool IsFormOrDataModule() const { return false; }

    // Text properties by name ("Caption", "Hint", "Text", ...); nullopt / false when the class has none.
    virtual std::optional<std::string> GetStringProperty(std::string_view property) const;
    virtual bool SetStringProperty(std::string_view property, std::string_view value);
    // List properties by name ("Items", "Lines", ...).
    virtual std::optional<std::vector<std::string>> GetStringsProperty(std::string_view property) const;
    virtual bool SetStringsProperty(std::string_view property, const std::vector<std::string>& value);

    // Creates a component owned by this one.
    template <typename T, typename... Args>
    T* Create(Args&&... args) {
        return new T(this, std::forward<Args>(args)...);
    }

  private:
    void Insert(TComponent* child);
    void Remove(TComponent* child);

    std::string name_;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
};

}  // namespace core
