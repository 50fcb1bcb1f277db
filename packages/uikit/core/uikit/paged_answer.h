#pragma once
// A paged list's state after an answer of its watch: the screen re-reads the rows it shows
// (`revision`), and reads from the start after the first answer of another list (`generation`).

namespace uikit {

// `newList` says the answer is the first of another list (a new search, filter or period); it is
// spent here.
template <typename State>
void countPagedAnswer(State& state, bool& newList) {
    ++state.revision;
    if (newList) ++state.generation;
    newList = false;
}

}  // namespace uikit
