#pragma once
// A page's state object. The page takes it in its constructor and becomes its QObject parent, so
// the state object lives exactly as long as the page (it goes with the page's children, after
// the page's own members) and nothing else deletes it.
#include <QObject>

#include <memory>
#include <utility>

namespace core {

template <typename State>
class PageState {
public:
    PageState(QObject* page, std::unique_ptr<State> state) : state_(state.release()) {
        if (state_) state_->setParent(page);
    }
    PageState(const PageState&) = delete;
    PageState& operator=(const PageState&) = delete;

    State* get() const { return state_; }
    State* operator->() const { return state_; }
    State& operator*() const { return *state_; }
    // As a connection's context object.
    operator State*() const { return state_; }

private:
    State* state_;
};

}  // namespace core
