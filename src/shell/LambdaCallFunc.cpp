/*
 * Wraps a callable as an engine action; a clone gets its own copy of it.
 */
#include "src/shell/LambdaCallFunc.h"

namespace skyjoust {

LambdaCallFunc* LambdaCallFunc::create(std::function<void()> function) {
    return eng::Factory::create<LambdaCallFunc>(std::move(function));
}

LambdaCallFunc* LambdaCallFunc::clone() const { return create(function_); }

}  // namespace skyjoust
