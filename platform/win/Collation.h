#pragma once
// The one locale-aware comparison of the system: letter case is ignored, accents and
// punctuation count (ICU, secondary strength).
#include <memory>
#include <string>
#include <string_view>

class TCollator {
public:
    // The collator of the user's locale (LC_ALL, LC_COLLATE or LANG; C and POSIX are the root locale).
    static const TCollator& User();
    // A collator for an explicit ICU locale name ("root", "ru", "en_US").
    explicit TCollator(const std::string& locale);
    ~TCollator();
    TCollator(TCollator&&) noexcept;
    TCollator& operator=(TCollator&&) noexcept;

    // Negative, zero or positive as a sorts before, with or after b.
    int Compare(std::string_view a, std::string_view b) const;
    bool Equal(std::string_view a, std::string_view b) const { return Compare(a, b) == 0; }
    // A byte string whose byte order is the collation order.
    std::string SortKey(std::string_view text) const;
    // Compare with ties broken by the bytes, for reproducible sorts.
    bool Less(std::string_view a, std::string_view b) const {
        int c = Compare(a, b);
        return c != 0 ? c < 0 : a < b;
    }

    const std::string& LocaleName() const { return locale_; }

    // The ICU locale name for a POSIX locale value ("ru_RU.UTF-8" gives "ru_RU").
    static std::string IcuLocaleFor(std::string_view posixLocale);

private:
    std::string locale_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
