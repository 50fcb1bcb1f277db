#pragma once
// What the total lists of the voucher kinds (the vouchers of one kind and period behind a
// dashboard card) do alike: a period chosen restarts the watch of its vouchers, the date filter
// switched reloads the period, and each answer of the watch becomes the state's vouchers.
#include "core/foundation/cubit.h"
#include "uikit/dates.h"

#include <QDateTime>
#include <QObject>
#include <QTime>

#include <functional>
#include <utility>
#include <vector>

namespace vouchers {

// State: the kind's state; Item: its voucher; Watch: what its repository's watch gives back
// (ended by assigning {}).
template <typename State, typename Item, typename Watch>
class TotalVoucherListCubit : public core::Cubit<State> {
public:
    using Items = std::vector<Item>;
    // Where the kind's state keeps the period, the date filter's switch and the vouchers; answered
    // (optional) adds what an answer changes besides the vouchers.
    struct Fields {
        uikit::DateRange State::*period;
        bool State::*filterOn;
        Items State::*items;
        void (*answered)(State&) = nullptr;
    };
    // Starts the watch of the vouchers the state's period and filter select.
    using StartWatch = std::function<Watch(const State&, std::function<void(const Items&)>)>;

    TotalVoucherListCubit(State initial, Fields fields, StartWatch startWatch, QObject* parent)
        : core::Cubit<State>(std::move(initial), parent), fields_(fields), startWatch_(std::move(startWatch)) {}

protected:
    // Stores the period and watches its vouchers; the old watch ends before the new one starts.
    void loadPeriod(const uikit::DateRange& period) {
        State s = this->state();
        s.*fields_.period = period;
        this->emitState(std::move(s));
        watch_ = {};
        watch_ = startWatch_(this->state(), [this](const Items& items) {
            State next = this->state();
            if (fields_.answered) fields_.answered(next);
            next.*fields_.items = items;
            this->emitState(std::move(next));
        });
    }
    // Stores whether the period applies and loads the stored period again.
    void switchDateFilter(bool on) {
        State s = this->state();
        s.*fields_.filterOn = on;
        this->emitState(std::move(s));
        loadPeriod(this->state().*fields_.period);
    }
    void stopWatch() { watch_ = {}; }

private:
    Fields fields_;
    StartWatch startWatch_;
    Watch watch_{};
};

// The same date at 23:59:59.999 by QDateTime::setTime (the purchase kinds' end of a picked range).
inline QDateTime atLastMillisecond(const QDateTime& d) {
    QDateTime end = d;
    end.setTime(QTime(23, 59, 59, 999));
    return end;
}

// A total list of one voucher type (Type), whose picked range ends at the last moment its
// lastMoment gives its last day.
template <typename State, typename Item, typename Watch, typename Type>
class TotalVoucherTypeListCubit : public TotalVoucherListCubit<State, Item, Watch> {
    using Base = TotalVoucherListCubit<State, Item, Watch>;

public:
    using LastMoment = QDateTime (*)(const QDateTime&);

    TotalVoucherTypeListCubit(State initial, typename Base::Fields fields, typename Base::StartWatch startWatch,
                              Type type, LastMoment lastMoment, QObject* parent)
        : Base(std::move(initial), fields, std::move(startWatch), parent), type_(type), lastMoment_(lastMoment) {}

    Type type() const { return type_; }
    // A custom range ends at the last moment of its last day.
    void loadCustomRange(const uikit::DateRange& picked) {
        uikit::DateRange range = picked;
        range.to = lastMoment_(range.to);
        this->loadPeriod(range);
    }

private:
    Type type_;
    LastMoment lastMoment_;
};

}  // namespace vouchers
