/*
 * Orders and compares UTF-8 text with an ICU collator that each TCollator owns through its Impl.
 * The constructor picks the locale and sets the strength; Compare and SortKey then both use that
 * one collator, so their orders agree. User() derives its locale from the environment through
 * IcuLocaleFor and keeps the result for the life of the process.
 */
#include "platform/win/Collation.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/sortkey.h>
#include <unicode/unistr.h>

struct TCollator::Impl {
    std::unique_ptr<icu::Collator> collator;
};

TCollator::TCollator(const std::string& locale) : locale_(locale), impl_(std::make_unique<Impl>()) {
    auto& collator_ = impl_->collator;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale icuLocale = locale.empty() || locale == "root" ? icu::Locale::getRoot()
                                                                : icu::Locale::createFromName(locale.c_str());
    collator_.reset(icu::Collator::createInstance(icuLocale, status));
    // A locale ICU cannot serve falls back to the root rules, while locale_ keeps the name that
    // was asked for.
    if (U_FAILURE(status) || !collator_) {
        status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (!collator_) throw std::runtime_error("no collator");
    collator_->setStrength(icu::Collator::SECONDARY);
}

// Defined here because Impl is complete only in this file. A moved-from collator has no Impl and
// must not compare or make keys.
TCollator::~TCollator() = default;
TCollator::TCollator(TCollator&&) noexcept = default;
TCollator& TCollator::operator=(TCollator&&) noexcept = default;

const TCollator& TCollator::User() {
    static const TCollator user = [] {
        const char* value = nullptr;
        // The first variable that is set and not empty wins, in the POSIX order of precedence.
        for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
            const char* v = std::getenv(name);
            if (v && *v) { value = v; break; }
        }
        return TCollator(IcuLocaleFor(value ? value : ""));
    }();
    return user;
}

// Cuts the encoding and the modifier: "de_DE@euro" gives "de_DE", and "C.UTF-8" gives "C", which
// becomes "root".
std::string TCollator::IcuLocaleFor(std::string_view posix) {
    std::string_view name = posix.substr(0, posix.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX" || name == "en_US_POSIX") return "root";
    return std::string(name);
}

int TCollator::Compare(std::string_view a, std::string_view b) const {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = impl_->collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    // If ICU fails, the byte order still gives an answer.
    if (U_FAILURE(status)) return a.compare(b);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

std::string TCollator::SortKey(std::string_view text) const {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // Keys are kept by the thousand: the string is made to the key's length.
    uint8_t buffer[512];
    // Returns the length the whole key needs, its final NUL included, even when the buffer is too
    // small; a longer key is made by a second call straight into the string.
    int32_t length = impl_->collator->getSortKey(u, buffer, static_cast<int32_t>(sizeof buffer));
    if (length <= 0) return {};
    std::string key(static_cast<size_t>(length), '\0');
    if (length <= static_cast<int32_t>(sizeof buffer)) std::memcpy(key.data(), buffer, key.size());
    else impl_->collator->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), length);
    key.pop_back();  // the NUL at its end carries no order
    return key;
}
