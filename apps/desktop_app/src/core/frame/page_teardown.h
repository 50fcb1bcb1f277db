#pragma once
// A closed tab's page torn down out of sight, on timer turns of its own: a large page deleted in one
// turn would stall the window about as long as building it.
class QWidget;

namespace core {

// A page that gives its parts up one per call once its tab is closed (it is hidden and never shown
// again). Answers false when nothing is left to take apart: the page itself goes next.
class SteppedTeardown {
public:
    virtual ~SteppedTeardown() = default;
    virtual bool tearDownStep() = 0;
};

// Deletes `page` on later timer turns (never in the calling turn): a SteppedTeardown a part per
// turn, then the page; any other page at once on the first. The page going first (its parent's
// end) drops what is left to do.
void tearDownInSteps(QWidget* page);

}  // namespace core
