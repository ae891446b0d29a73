/*
 * Keeps quit flag addresses in a function-local set, which exists before the first registration
 * and ignores repeats.
 */
#include "core/Singleton.h"

#include <set>

namespace core {

namespace {

std::set<bool*>& QuitFlags() {
    static std::set<bool*> flags;
    return flags;
}

}  // namespace

void NoteQuitFlag(bool* flag) {
    QuitFlags().insert(flag);
}

void ClearQuitFlags() {
    for (bool* flag : QuitFlags()) {
        *flag = false;
    }
}

}  // namespace core
