#include "src/shell/LambdaCallFunc.h"

LambdaCallFunc* LambdaCallFunc::create(std::function<void()> function) {
    return eng::Factory::create<LambdaCallFunc>(std::move(function));
}

LambdaCallFunc* LambdaCallFunc::clone() const { return create(function_); }
