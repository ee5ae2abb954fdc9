// The scripts of the eight lessons and the lesson of a level. The cells rely
// on the boards of levels 1 to 8: the board's lesson boards for levels 1 to 3,
// the level files for the others.
#include "engine/Object.h"
#include "play/Teaching.h"

namespace {
// Unit steps on the grid. Cells are {column, row} with rows counted upwards, so kDown lowers the
// second number by one: {2, 3} becomes {2, 2}, as in lesson 2.
const eng::Point kDown(0.f, -1.f);
const eng::Point kRight(1.f, 0.f);
}  // namespace

Teaching1* Teaching1::create() {
    return eng::createObject<Teaching1>();
}
Teaching2* Teaching2::create() {
    return eng::createObject<Teaching2>();
}
Teaching3* Teaching3::create() {
    return eng::createObject<Teaching3>();
}
Teaching4* Teaching4::create() {
    return eng::createObject<Teaching4>();
}
Teaching5* Teaching5::create() {
    return eng::createObject<Teaching5>();
}
Teaching6* Teaching6::create() {
    return eng::createObject<Teaching6>();
}
Teaching7* Teaching7::create() {
    return eng::createObject<Teaching7>();
}
Teaching8* Teaching8::create() {
    return eng::createObject<Teaching8>();
}

// A swipe step lists the cells it concerns, then the cell swiped from and the cell swiped to. The
// direction has to agree with those two: {0, 2} to {1, 2} is kRight. Here the candy lands above
// {1, 1} and {1, 0} and completes a column of three.
bool Teaching1::init() {
    return initLesson(1,
                      {{{{0, 2}, {1, 2}, {1, 1}, {1, 0}},
                        {0, 2},
                        {1, 2},
                        {},
                        kRight,
                        1.f,
                        "Swipe the green candy right to make a green match!",
                        0.65f,
                        true,
                        {0.73f, 0.4f}}},
                      false);
}

// Two steps in playing order. First {2, 3} swaps down into row 2 and joins columns 1 to 4; then
// {1, 3} swaps down to {1, 2}, beside columns 2 and 3.
bool Teaching2::init() {
    return initLesson(2,
                      {{{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {2, 3}},
                        {2, 3},
                        {2, 2},
                        {},
                        kDown,
                        1.f,
                        "Swipe the blue candy to the down to make a line of 4!",
                        0.65f,
                        false,
                        {0.265f, 0.35f}},
                       {{{1, 3}, {1, 2}, {2, 2}, {3, 2}},
                        {1, 3},
                        {1, 2},
                        {},
                        kDown,
                        1.f,
                        "Swipe the blue candy to the down to make a blue match!",
                        0.65f,
                        false,
                        {0.265f, 0.35f}}},
                      true);
}

// The steps depend on each other: {3, 2} swaps down into {3, 1} to complete columns 1 to 5 of row
// 1, and the second step starts from that same {3, 1}, where its text expects the Magic Candy.
// Moving one of these cells means moving the others.
bool Teaching3::init() {
    return initLesson(3,
                      {{{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {3, 2}},
                        {3, 2},
                        {3, 1},
                        {},
                        kDown,
                        1.f,
                        "Match 5 candys in a line to create a Magic Candy!",
                        0.6f,
                        true,
                        {0.73f, 0.3f}},
                       {{{3, 1}, {3, 0}},
                        {3, 1},
                        {3, 0},
                        {{3, 1}},
                        kDown,
                        0.75f,
                        "Exchange the Magic Candy with any candy to collect all candys of that color!",
                        0.6f,
                        true,
                        {0.73f, 0.3f}}},
                      true);
}

// No line is needed here, so the step lists just the two cells that change places. Both are
// repeated in the list that plain matching steps leave empty.
bool Teaching4::init() {
    return initLesson(4,
                      {{{{3, 4}, {3, 5}},
                        {3, 5},
                        {3, 4},
                        {{3, 4}, {3, 5}},
                        kDown,
                        1.f,
                        "Swipe the two Bombs for \na super-powerful move!",
                        0.75f,
                        true,
                        {0.75f, 0.45f}}},
                      true);
}

// Lessons 5 to 8 use another form of script, with two taps instead of a swipe: the first text asks
// for the tool, the second for a tap on the cell given between the texts, here {3, 3}.
bool Teaching5::init() {
    return initLesson(5, {1,
                          "Click the tool to pick up it!",
                          {0.8f, 0.3f},
                          {3, 3},
                          "Click any candy to use the tool!",
                          0.65f,
                          {0.2f, 0.4f}});
}

// The leading number goes with the item, not with the order of the lessons: the vertical bomb has
// 3 here, the horizontal one in lesson 7 has 2.
bool Teaching6::init() {
    return initLesson(6, {3,
                          "Click the vertical bomb item to pick up it!",
                          {0.265f, 0.3f},
                          {1, 1},
                          "Click any candy to use the vertical bomb item!",
                          0.6f,
                          {0.8f, 0.3f}});
}

bool Teaching7::init() {
    return initLesson(7, {2,
                          "Click the horizontal bomb item to pick up it!",
                          {0.265f, 0.3f},
                          {3, 3},
                          "Click any candy to use the horizontal bomb item!",
                          0.6f,
                          {0.8f, 0.3f}});
}

bool Teaching8::init() {
    return initLesson(8, {4,
                          "Click the color bomb item to pick up it!",
                          {0.265f, 0.3f},
                          {3, 2},
                          "Click any candy to use the color bomb item!",
                          0.6f,
                          {0.8f, 0.3f}});
}

// Levels outside 1 to 8, zero and negatives included, have no lesson and give null, so the caller
// must check the result.
Teaching* TeachingCreater::createTeaching(int level) {
    switch (level) {
        case 1:
            return Teaching1::create();
        case 2:
            return Teaching2::create();
        case 3:
            return Teaching3::create();
        case 4:
            return Teaching4::create();
        case 5:
            return Teaching5::create();
        case 6:
            return Teaching6::create();
        case 7:
            return Teaching7::create();
        case 8:
            return Teaching8::create();
        default:
            return nullptr;
    }
}
