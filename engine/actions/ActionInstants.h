#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Vec2.h"

namespace eng {

// The instant actions: each does its one thing on its first step.

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    Show() = default;
    friend struct Factory;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    Hide() = default;
    friend struct Factory;
};

// Sets the position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

protected:
    Place() = default;
    friend struct Factory;
    bool init(const Vec2& position);

    Vec2 position_;
};

// Removes the target from its parent, with cleanup by default. Ends a sequence that runs on its target.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    RemoveSelf() = default;
    friend struct Factory;
    bool init(bool cleanup);

    bool cleanup_ = true;
};

// Calls a function. The function may remove the target, stop this action or run others.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    void update(float t) override;
    // What firing does; subclasses may replace it.
    virtual void execute();

protected:
    CallFunc() = default;
    friend struct Factory;
    bool init(std::function<void()> function);

    std::function<void()> function_;
};

}  // namespace eng
