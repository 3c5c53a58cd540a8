#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

namespace eng {

// The property tweens: each moves one property of its target from its value at the start to an end value.

// Moves by a delta. Moves stack: what others do to the position while it runs is kept.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    friend struct Factory;
    bool init(float duration, const Vec2& delta);

    Vec2 delta_;
    Vec2 startPosition_;
    Vec2 previousPosition_;
};

// Moves to a point; the delta is taken from where the target stands when it starts.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;
    friend struct Factory;
    bool init(float duration, const Vec2& position);

    Vec2 endPosition_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    friend struct Factory;
    bool init(float duration, float scaleX, float scaleY);

    float startX_ = 1, startY_ = 1;
    float endX_ = 1, endY_ = 1;
    float deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the scale the target has when it starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
    friend struct Factory;
};

// Rotates to an angle (clockwise degrees) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo() = default;
    friend struct Factory;
    bool init(float duration, float degrees);

    float endAngle_ = 0;
    float startAngle_ = 0;
    float delta_ = 0;
};

// Rotates by an angle (clockwise degrees).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;
    friend struct Factory;
    bool init(float duration, float degrees);

    float delta_ = 0;
    float startAngle_ = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    friend struct Factory;
    bool init(float duration, uint8_t opacity);

    uint8_t endOpacity_ = 255;
    uint8_t startOpacity_ = 255;
};

// Fades to full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeIn() = default;
    friend struct Factory;
    bool init(float duration) { return FadeTo::init(duration, 255); }
};

// Fades to transparent.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeOut() = default;
    friend struct Factory;
    bool init(float duration) { return FadeTo::init(duration, 0); }
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) { return create(duration, Color3B{r, g, b}); }
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;
    friend struct Factory;
    bool init(float duration, const Color3B& color);

    Color3B endColor_;
    Color3B startColor_;
};

// Waits; in a sequence, the pause between two steps.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override { return clone(); }

protected:
    DelayTime() = default;
    friend struct Factory;
    using ActionInterval::init;
};

}  // namespace eng
