#pragma once
// What the cash book's entry screens ask of the file handling and of the session (shared with the
// expenses' entries), and the picture of an entry form.
#include "cash/data/entry_files.h"

#include <QString>

#include <functional>

namespace cash {

using CashBookFiles = EntryFiles;
using CashBookSession = EntrySession;

// The picture of an entry form: which member of the form's state holds its path, and how the
// state object reads and emits its state.
template <typename State>
struct EntryImage {
    QString State::*path;
    std::function<State()> current;
    std::function<void(State)> publish;

    // Clears the message first; a picked file's path is kept, a refused pick's message shown, and
    // an empty pick changes nothing else.
    void pick(const CashBookFiles& files, uikit::PickSource source) const {
        State s = current();
        s.message.clear();
        publish(s);
        if (!files.pickImage) return;
        try {
            const QString picked = files.pickImage(source);
            if (picked.isEmpty()) return;
            s = current();
            s.*path = picked;
            publish(s);
        } catch (const uikit::PickException& e) {
            s = current();
            s.message = e.message();
            publish(s);
        }
    }
    void remove() const {
        State s = current();
        (s.*path).clear();
        publish(s);
    }
};

}  // namespace cash
