// Fixed-size free-list pool of trivially copyable records. The search takes a
// position and a move node per node it visits, so acquire and release are a
// few instructions: slots are handed out from a never-used run first, then
// from the free list. The storage is static (zero pages until touched).
// Exhaustion is fatal through acquire(); tryAcquire() lets a caller that has
// its own message (the game record) handle it. Debug builds catch double and
// foreign releases.
#pragma once

#include "core/fatalExit.h"

#include <cassert>
#include <cstddef>
#include <type_traits>

template <typename T, std::size_t N> class RecordPool {
    static_assert(std::is_trivially_copyable_v<T>, "pool records are plain records");

  public:
    T* tryAcquire() {
        Slot* s = freeList;
        if (s) {
            freeList = s->next;
        } else if (fresh < N) {
            s = &slots[fresh++];
        } else {
            return nullptr;
        }
        ++live;
#ifndef NDEBUG
        inUse[s - slots] = true;
#endif
        return reinterpret_cast<T*>(s);
    }

    T* acquire() {
        T* r = tryAcquire();
        if (!r) fatalExit(ShortOfMemoryText);
        return r;
    }

    void release(T* record) {
        Slot* s = reinterpret_cast<Slot*>(record);
        assert(s >= slots && s < slots + N && "record is not from this pool");
#ifndef NDEBUG
        assert(inUse[s - slots] && "record released twice");
        inUse[s - slots] = false;
#endif
        s->next = freeList;
        freeList = s;
        --live;
    }

    // Records acquired and not yet released.
    std::size_t inUseCount() const {
        return live;
    }
    static constexpr std::size_t capacity() {
        return N;
    }

  private:
    // Constructed empty, so that records with default member values (a
    // window record's optional hooks) pool too; still zero, static storage.
    union Slot {
        constexpr Slot() : next(nullptr) {}
        T value;
        Slot* next;
    };
    Slot slots[N];
    Slot* freeList = nullptr;
    std::size_t fresh = 0;
    std::size_t live = 0;
#ifndef NDEBUG
    bool inUse[N] = {};
#endif
};
