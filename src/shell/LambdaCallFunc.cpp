#include "src/shell/LambdaCallFunc.h"

LambdaCallFunc* LambdaCallFunc::create(std::function<void()> function) {
    auto* action = new LambdaCallFunc();
    return created(action, action->initWithFunction(std::move(function)));
}

LambdaCallFunc* LambdaCallFunc::clone() const { return create(function_); }
