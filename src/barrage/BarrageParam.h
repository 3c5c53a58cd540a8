#pragma once

// Accessors of barrage parameters. Every parameter has a live value; most also have the recorded value
// read from the pattern file (suffix _r) and many a random spread (suffix _random).

#define BARRAGE_PARAM(T, Name, name, init)                   \
protected:                                             \
    T name##_ = init;                                  \
                                                       \
public:                                                \
    T get##Name() const { return name##_; }            \
    void set##Name(T value) { name##_ = value; }

#define BARRAGE_PARAM_R(T, Name, name, init)                          \
    BARRAGE_PARAM(T, Name, name, init)                                \
protected:                                                      \
    T name##_r_ = T();                                        \
                                                                \
public:                                                         \
    T get##Name##_r() const { return name##_r_; }             \
    void set##Name##_r(T value) { name##_r_ = value; }

#define BARRAGE_PARAM_RR(T, Name, name, init)                              \
    BARRAGE_PARAM_R(T, Name, name, init)                                   \
protected:                                                           \
    T name##_random_ = T();                                        \
                                                                     \
public:                                                              \
    T get##Name##_random() const { return name##_random_; }        \
    void set##Name##_random(T value) { name##_random_ = value; }
