/*
 * Answers dialogs by their exact kind; only the revival answer depends on earlier calls.
 */
#include "app/PilotDialogPolicy.h"

namespace skyjoust {

bool PilotDialogPolicy::answer(std::string_view kind) {
    if (kind == "revival") return ++revivalOffers_ == 1;
    if (kind == "purchase") return false;
    return kind == "pause" || kind == "question" || kind == "notice";
}

}  // namespace skyjoust
