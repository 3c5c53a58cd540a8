#pragma once

// Accessors of barrage parameters. Every parameter has a live value; most also have the recorded value
// read from the pattern file (suffix _r) and many a random spread (suffix _random).

#define BARRAGE_PARAM(T, Name, init)                   \
protected:                                             \
    T m##Name = init;                                  \
                                                       \
public:                                                \
    T get##Name() const { return m##Name; }            \
    void set##Name(T value) { m##Name = value; }

#define BARRAGE_PARAM_R(T, Name, init)                          \
    BARRAGE_PARAM(T, Name, init)                                \
protected:                                                      \
    T m##Name##_r = T();                                        \
                                                                \
public:                                                         \
    T get##Name##_r() const { return m##Name##_r; }             \
    void set##Name##_r(T value) { m##Name##_r = value; }

#define BARRAGE_PARAM_RR(T, Name, init)                              \
    BARRAGE_PARAM_R(T, Name, init)                                   \
protected:                                                           \
    T m##Name##_random = T();                                        \
                                                                     \
public:                                                              \
    T get##Name##_random() const { return m##Name##_random; }        \
    void set##Name##_random(T value) { m##Name##_random = value; }
