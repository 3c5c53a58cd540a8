#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"
#include "tests/HeadlessFixture.h"

namespace {

using namespace eng;

using RefTest = HeadlessTest;

// Counts the live instances, so a test sees exactly when ownership lets go.
class Counted : public Ref {
public:
    static Counted* create() { return Factory::create<Counted>(); }
    bool init() { return true; }
    static int alive;
    RefPtr<Counted> next;  // an owning member
    bool autoreleaseOnDeath = false;

protected:
    friend struct eng::Factory;
    Counted() { ++alive; }
    ~Counted() override {
        --alive;
        // A destructor that hands a new object to the pool while it is drained.
        if (autoreleaseOnDeath) Counted::create();
    }
};
int Counted::alive = 0;

TEST_F(RefTest, CreateHandsItsReferenceToThePool) {
    Counted::alive = 0;
    Counted* kept = Counted::create();
    Counted::create();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(kept));
    kept->retain();
    frames(1);  // the pool is drained at the end of the frame
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, PoolDrainsWhatDestructorsAutorelease) {
    Counted::alive = 0;
    Counted::create()->autoreleaseOnDeath = true;
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
}

TEST_F(RefTest, RefVectorRetainsItsMembers) {
    Counted::alive = 0;
    {
        RefVector<Counted> list;
        Counted* a = Counted::create();
        Counted* b = Counted::create();
        list.pushBack(a);
        list.pushBack(b);
        list.pushBack(nullptr);
        list.insert(0, b);
        EXPECT_EQ(list.size(), 3u);
        EXPECT_EQ(b->getReferenceCount(), 3u);
        RefVector<Counted> copy = list;
        EXPECT_EQ(a->getReferenceCount(), 3u);
        EXPECT_TRUE(list.eraseObject(b));  // the first of the two
        EXPECT_EQ(list.getIndex(b), 1);
        list.erase(list.size());  // out of range: nothing
        RefVector<Counted> moved = std::move(copy);
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(moved.size(), 3u);
        frames(1);
        EXPECT_EQ(Counted::alive, 2);
        moved.clear();
        EXPECT_EQ(a->getReferenceCount(), 1u);
        EXPECT_EQ(b->getReferenceCount(), 1u);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, RefPtrOwnsWhatItHolds) {
    Counted::alive = 0;
    {
        RefPtr<Counted> p = Counted::create();
        p->next = Counted::create();
        p->next->next = Counted::create();
        frames(1);
        EXPECT_EQ(Counted::alive, 3);
        RefPtr<Counted> q = p;
        EXPECT_EQ(p->getReferenceCount(), 2u);
        q = q;  // self-assignment keeps it
        EXPECT_EQ(p->getReferenceCount(), 2u);
        RefPtr<Counted> r = std::move(q);
        EXPECT_FALSE(q);
        p->next = p->next->next;  // replacing releases the old one
        EXPECT_EQ(Counted::alive, 2);
        r.reset();
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, ParentsOwnTheirChildren) {
    bool childGone = false;
    struct Child : Node {
        bool* gone = nullptr;
        ~Child() override { *gone = true; }
    };
    auto* child = new Child();
    child->gone = &childGone;
    Node* parent = Node::create();
    scene->addChild(parent);
    parent->addChild(child);
    child->release();  // our reference: the parent's remains
    frames(1);
    EXPECT_FALSE(childGone);
    parent->removeFromParent();  // the scene lets go of the parent, the parent of the child
    EXPECT_TRUE(childGone);
}

}  // namespace
