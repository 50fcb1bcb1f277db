#pragma once
// The kit's replaceable process-wide functions: the application sets them once (the log sink,
// the route handler), tests replace them (the clock).

namespace uikit {

// The one `Function` kept for `Tag` (a type declared for the purpose, so that two hooks of the
// same function type stay apart); empty until set.
template <class Tag, class Function>
Function& kitHook() {
    static Function function;
    return function;
}

}  // namespace uikit
