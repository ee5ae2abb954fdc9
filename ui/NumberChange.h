// Interval actions that roll the integer shown by a label to a value or by an
// amount over their duration.
#pragma once

#include "engine/Action.h"

class NumberChangeTo : public eng::ActionInterval {
public:
    static NumberChangeTo* create(float duration, int to);
    ~NumberChangeTo() override;
    bool init(float duration, int to);
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    NumberChangeTo* clone() const override;

private:
    int start_ = 0;
    int to_ = 0;
    int difference_ = 0;
};

class NumberChangeBy : public eng::ActionInterval {
public:
    static NumberChangeBy* create(float duration, int by);
    ~NumberChangeBy() override;
    bool init(float duration, int by);
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    NumberChangeBy* clone() const override;

private:
    int start_ = 0;
    int amount_ = 0;
};
