#pragma once
// Handles for shared objects: the low 16 bits name a slot, the high 16 bits the slot's
// generation, so a handle of a freed object never reaches the object that reuses its slot.
// Never 0. Not locked: the owner guards it.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace audio {

template <typename T>
class HandleTable {
public:
    static constexpr uint32_t kSlots = 0xFFFF;

    // 0 when every slot is taken.
    uint32_t Add(std::shared_ptr<T> object) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.front();  // the slot freed longest ago: its generations wrap last
            free_.pop_front();
        } else {
            if (slots_.size() >= kSlots) return 0;
            index = uint32_t(slots_.size());
            slots_.push_back(Slot{});
        }
        slots_[index].object = std::move(object);
        return slots_[index].generation << 16 | (index + 1);
    }

    std::shared_ptr<T> Find(uint32_t handle) const {
        uint32_t index = IndexOf(handle);
        return index ? slots_[index - 1].object : nullptr;
    }

    // The object, now out of the table; null for a stale or unknown handle.
    std::shared_ptr<T> Remove(uint32_t handle) {
        uint32_t index = IndexOf(handle);
        if (!index) return nullptr;
        Slot& slot = slots_[index - 1];
        std::shared_ptr<T> object = std::move(slot.object);
        slot.object.reset();
        slot.generation = slot.generation == 0xFFFF ? 1 : slot.generation + 1;
        free_.push_back(index - 1);
        return object;
    }

    template <typename Visit>
    void ForEach(Visit visit) const {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object) visit(slots_[i].generation << 16 | uint32_t(i + 1), slots_[i].object);
    }

    std::vector<std::shared_ptr<T>> Clear() {
        std::vector<std::shared_ptr<T>> objects;
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object) objects.push_back(Remove(slots_[i].generation << 16 | uint32_t(i + 1)));
        return objects;
    }

private:
    struct Slot {
        uint32_t generation = 1;
        std::shared_ptr<T> object;
    };

    // The slot number plus 1 of a live handle, 0 for a stale or unknown one.
    uint32_t IndexOf(uint32_t handle) const {
        uint32_t index = handle & 0xFFFF;
        if (index == 0 || index > slots_.size()) return 0;
        const Slot& slot = slots_[index - 1];
        return slot.object && slot.generation == handle >> 16 ? index : 0;
    }

    std::vector<Slot> slots_;
    std::deque<uint32_t> free_;
};

}  // namespace audio
