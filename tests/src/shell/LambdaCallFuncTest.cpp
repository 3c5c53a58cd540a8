/*
 * Runs the action that wraps a C++ callable on a node in the scene: it fires once, then leaves the
 * node's list of running actions, even when the callable is empty.
 */
#include "src/shell/LambdaCallFunc.h"

#include "engine/scene/Node.h"
#include "tests/HeadlessFixture.h"

namespace skyjoust {

using LambdaCallFuncTest = HeadlessTest;

TEST_F(LambdaCallFuncTest, RunsItsCallableOnceWhenItFires) {
    int calls = 0;
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    node->runAction(LambdaCallFunc::create([&] { ++calls; }));
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(LambdaCallFuncTest, AnEmptyCallableDoesNothing) {
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    node->runAction(LambdaCallFunc::create(nullptr));
    frames(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(LambdaCallFuncTest, DestroyingTheActionDestroysTheCallable) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    node->runAction(LambdaCallFunc::create([token] {}));
    // From here the copy captured by the callable is the sole owner, so watch expires exactly when
    // that callable is destroyed.
    token.reset();
    EXPECT_FALSE(watch.expired());
    frames(2);
    EXPECT_TRUE(watch.expired());
}

}  // namespace skyjoust
