#pragma once

#include <string_view>

namespace skyjoust {

// How the autoplay pilot answers the scripts' dialogs, by the kind the scripts give each panel: the revival
// offer is taken once a fight and declined after that (the loss record follows); nothing is bought; the
// pause menu resumes; questions and notices are answered yes. A kind it does not know is answered no.
class PilotDialogPolicy {
public:
    // True for yes (or OK).
    bool answer(std::string_view kind);
    // A new fight: its first revival offer is taken again.
    void newFight() { revivalOffers_ = 0; }
    int getRevivalOffers() const { return revivalOffers_; }

private:
    int revivalOffers_ = 0;
};

}  // namespace skyjoust
