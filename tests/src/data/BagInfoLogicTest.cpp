/*
 * Exercises the player's bag of dragons and wing-men: where it loads from, how it is saved, and
 * how characters are unlocked, tried, upgraded and put into slots. Tests install a default bag,
 * act through bag(), then look at the entries, the save file and the calls recorded in scripts. An
 * existing save wins over the default bag, so a default has to be installed before the bag is
 * first read, and reset() makes the next access read again.
 */
#include "tests/src/data/BagTestSupport.h"

namespace skyjoust {

namespace {

using BagInfo = BagInfoLogic::BagInfo;
constexpr int DRAGON = BagInfoLogic::TYPE_DRAGON;
constexpr int LEFT = BagInfoLogic::TYPE_LEFT_PARTNER;
constexpr int RIGHT = BagInfoLogic::TYPE_RIGHT_PARTNER;

using BagInfoLogicTest = BagTest;

TEST_F(BagInfoLogicTest, DefaultBagLoadsWhenThereIsNoSave) {
    installDefaultBag(fixtureBag());
    BagInfoLogic& b = bag();
    ASSERT_EQ(b.bagInfos.size(), 7u);
    EXPECT_EQ(b.bagInfos[103].name, "Green");  // the first of two rows with one id
    EXPECT_EQ(b.bagInfos[303].trial_remain_times, 2);
    EXPECT_TRUE(b.isUnlocked(101));
    EXPECT_FALSE(b.isUnlocked(103));
    EXPECT_FALSE(b.isUnlocked(999));
    // Counted rather than indexed, because bagInfos[999] would itself create the entry; this shows
    // that isUnlocked() did not.
    EXPECT_EQ(b.bagInfos.count(999), 0u);
    // 102 and 103 are both marked loading: the higher id is the loaded dragon.
    EXPECT_EQ(b.getLoadingID(DRAGON), 103);
    EXPECT_EQ(b.getLoadingID(LEFT), 301);
    // No wing-man holds the right slot, and the next line asks for a type that does not exist;
    // both answer 1.
    EXPECT_EQ(b.getLoadingID(RIGHT), 1);
    EXPECT_EQ(b.getLoadingID(4000), 1);
    // Loading and asking must not write: a save appears only after a change.
    EXPECT_FALSE(std::filesystem::exists(savePath()));
}

TEST_F(BagInfoLogicTest, NoBagAtAllReadsEmptyAndTheFirstChangeCreatesTheSave) {
    BagInfoLogic& b = bag();
    EXPECT_TRUE(b.bagInfos.empty());
    EXPECT_EQ(logLines, (std::vector<std::string>{"json file is not find [res/table/BagInfo.json]"}));
    EXPECT_FALSE(b.isUnlocked(101));
    EXPECT_EQ(b.getLoadingID(DRAGON), 1);
    // The bag is empty, so this call has to add dragon 101 before it can mark it as loaded.
    // Wing-men differ: setLoadingPartnerPlane() ignores an unknown id.
    b.setLoadingFlyDragon(101);
    EXPECT_EQ(b.getLoadingID(DRAGON), 101);
    EXPECT_TRUE(std::filesystem::exists(savePath()));
}

TEST_F(BagInfoLogicTest, SaveIsTheEncryptedCompactJson) {
    installDefaultBag(fixtureBag());
    // This change triggers the save, and its effect is the 1,3 that ends the row of 104. Rows come
    // out in order of id after a header row, and the doubled 103 appears once.
    bag().setTrial(104, 3);
    const std::string expected =
        R"([["id","flag","name","level","is_loading","loading_position","is_locking","is_trial","trial_remain_times"],)"
        R"([101,1,"Red",1,0,0,0,0,-1],[102,1,"Blue",4,1,0,0,0,-1],[103,1,"Green",1,1,0,1,0,0],)"
        R"([104,1,"Gold",1,0,0,1,1,3],[301,3,"Left",1,1,1,0,0,-1],[302,3,"Right",1,0,0,0,0,-1],)"
        R"([303,3,"Third",1,0,0,1,1,2]])";
    EXPECT_EQ(decryptedSave(), expected);
    EXPECT_EQ(saveBytes(), eng::xxteaEncrypt(reinterpret_cast<const uint8_t*>(expected.data()), expected.size(),
                                             "0123456789abcdefqel.vind"));
    EXPECT_FALSE(std::filesystem::exists(savePath().string() + ".tmp"));

    // Read back: the save now wins over the default bag.
    reset();
    // This default holds nothing but a header row, so the seven entries below can come only from
    // the save.
    installDefaultBag("[[]]");
    EXPECT_EQ(bag().bagInfos.size(), 7u);
    EXPECT_EQ(bag().bagInfos[104].trial_remain_times, 3);
    EXPECT_EQ(bag().writeBagJson(), expected);
}

TEST_F(BagInfoLogicTest, SaveWrittenElsewhereWithTheSameKeyReads) {
    // Known answer: [["id","flag"],[101,1]] under the key text "0123456789abcdefqel.vind".
    const char* hex = "ece8e43dab3ecaeee0b1227a5ec5f4dcb3ae9a29db383724004b6a33";
    // The bytes are fixed rather than made by the engine's own encryption, so an error shared by
    // its writing and reading sides would still show.
    eng::Bytes cipher;
    for (const char* p = hex; *p; p += 2) cipher.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    writeBytes(savePath(), cipher);
    // Two rows but one entry, because the first row is the header.
    ASSERT_EQ(bag().bagInfos.size(), 1u);
    const BagInfo& e = bag().bagInfos[101];
    EXPECT_EQ(e.flag, 1);
    EXPECT_EQ(e.level, 0);  // cells the row does not have read as 0
    EXPECT_TRUE(bag().isUnlocked(101));
}

TEST_F(BagInfoLogicTest, UnlockingCreatesMissingEntriesAndReportsStatistics) {
    struct Case { int id; std::vector<int> kinds; };
    // A positive amount unlocks at once without asking the shop. Dragons 104 and 103 send two
    // reports, 101 and wing-man 303 one, and the last two ids none.
    for (const Case& c : {Case{104, {14, 33}}, Case{103, {14, 33}}, Case{101, {33}}, Case{303, {15}},
                          Case{306, {}}, Case{201, {}}}) {
        // reset() keeps the save file, so a later case reads what the earlier ones wrote. The ids
        // differ from case to case, and each is therefore still missing when it is unlocked.
        reset();
        scripts = {};
        // A true answer adds 1 and a false one 100, so a total of 1 proves a single, successful
        // answer; one of each would give 101.
        int answers = 0;
        EXPECT_EQ(bag().setUnclock(c.id, 500, [&](bool ok) { answers += ok ? 1 : 100; }), 1);
        EXPECT_EQ(scripts.kinds, c.kinds) << c.id;
        EXPECT_EQ(scripts.banners, 1);
        EXPECT_EQ(answers, 1);
        const BagInfo& e = bag().bagInfos[c.id];
        EXPECT_EQ(e.id, c.id);
        // The entry is created blank, so name, flag and level stay empty or zero; unlocking itself
        // shows in is_locking 0 and the -1 for trial fights.
        EXPECT_EQ(e.flag, 0);
        EXPECT_EQ(e.level, 0);
        EXPECT_EQ(e.is_locking, 0);
        EXPECT_EQ(e.trial_remain_times, -1);
        EXPECT_NE(decryptedSave().find("[" + std::to_string(c.id) + ",0,\"\",0,0,0,0,0,-1]"), std::string::npos);
    }
}

TEST_F(BagInfoLogicTest, UnlockThroughTheScriptShop) {
    installDefaultBag(fixtureBag());
    std::vector<bool> answers;
    auto record = [&](bool ok) { answers.push_back(ok); };

    // An amount of 0 hands the decision to the script's shop. A refusal is answered with false and
    // leaves both the bag and the disk alone.
    bag().setUnclock(104, 0, record);  // declined
    EXPECT_EQ(scripts.shopItem, 104);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(bag().isUnlocked(104));
    EXPECT_FALSE(std::filesystem::exists(savePath()));

    // The shop now keeps the callback in pending instead of calling it, so the unlock and its
    // reports must wait until the script answers.
    scripts.deferShop = true;
    bag().setUnclock(104, 0, record);
    EXPECT_EQ(answers.size(), 1u);  // the script answers later
    scripts.pending(true);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(bag().isUnlocked(104));
    EXPECT_EQ(scripts.kinds, (std::vector<int>{14, 33}));

    // A negative amount does not even answer, so a caller cannot count on its callback being
    // called.
    bag().setUnclock(103, -1, record);  // nothing more happens
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_FALSE(bag().isUnlocked(103));

    BagInfoLogic::getInstance().setDelegate(nullptr);  // no script layer: the sale is declined
    BagInfoLogic::getInstance().setUnclock(103, 0, record);
    // The last answer before this was true, so a false here has to be a new one.
    EXPECT_EQ(answers.back(), false);
}

TEST_F(BagInfoLogicTest, Trials) {
    installDefaultBag(fixtureBag());
    BagInfoLogic& b = bag();
    b.setTrial(101, 5);  // owned: nothing changes
    EXPECT_EQ(b.bagInfos[101].is_trial, 0);
    EXPECT_EQ(b.bagInfos[101].trial_remain_times, -1);
    EXPECT_FALSE(std::filesystem::exists(savePath()));

    // A trial of no fights does not set the trial flag, so there is nothing to use up.
    b.setTrial(104, 0);
    EXPECT_EQ(b.bagInfos[104].is_trial, 0);
    EXPECT_FALSE(b.setTrialRemainTimes(104));

    b.setTrial(104, 1);
    EXPECT_EQ(b.bagInfos[104].is_trial, 1);
    // Each call uses up one fight and tells whether it was granted. The last one takes the count
    // from 1 to 0 and clears the trial flag, so the next call is refused.
    EXPECT_TRUE(b.setTrialRemainTimes(104));
    EXPECT_EQ(b.bagInfos[104].trial_remain_times, 0);
    EXPECT_EQ(b.bagInfos[104].is_trial, 0);
    EXPECT_FALSE(b.setTrialRemainTimes(104));

    EXPECT_TRUE(b.setTrialRemainTimes(101));  // owned characters fight for free
    b.bagInfos[103].is_trial = 1;             // a trial flag with no fights left
    EXPECT_FALSE(b.setTrialRemainTimes(103));
}

TEST_F(BagInfoLogicTest, UpgradeStopsAtTheTablesHighestLevel) {
    installDefaultBag(fixtureBag());
    BagInfoLogic& b = bag();
    // Dragon 101 goes to level 5, wing-man 301 to level 4 (tests/fixtures/data/tables).
    for (int level = 2; level <= 5; ++level) EXPECT_TRUE(b.setUpgrade(101, DRAGON));
    EXPECT_EQ(b.bagInfos[101].level, 5);
    // Four upgrades, from level 1 to 5, leave one report and one banner, not four.
    EXPECT_EQ(scripts.kinds, std::vector<int>{31});
    EXPECT_EQ(scripts.banners, 1);
    // Removing the save written by the upgrades makes any later write visible.
    std::filesystem::remove(savePath());
    EXPECT_FALSE(b.setUpgrade(101, DRAGON));
    EXPECT_FALSE(std::filesystem::exists(savePath()));  // a refused upgrade does not save

    for (int level = 2; level <= 4; ++level) EXPECT_TRUE(b.setUpgrade(301, RIGHT));
    // Either side gives the same limit, since both read the wing-man's table. The type 4000 below
    // has no table and is refused.
    EXPECT_FALSE(b.setUpgrade(301, LEFT));
    EXPECT_EQ(scripts.kinds, (std::vector<int>{31, 32}));
    EXPECT_FALSE(b.setUpgrade(302, 4000));
    EXPECT_FALSE(b.setUpgrade(999, DRAGON));  // no table row: highest level 0
}

TEST_F(BagInfoLogicTest, LoadingDragons) {
    installDefaultBag(fixtureBag());
    BagInfoLogic& b = bag();
    b.setLoadingFlyDragon(101);
    EXPECT_EQ(b.getLoadingID(DRAGON), 101);
    // The fixture marks both 102 and 103 as loaded, so this also shows that loading one dragon
    // clears all the others.
    for (int id : {101, 102, 103, 104}) EXPECT_EQ(b.bagInfos[id].is_loading, id == 101) << id;
    EXPECT_EQ(b.bagInfos[301].is_loading, 1);  // wing-men are not dragons
}

TEST_F(BagInfoLogicTest, LoadingWingMen) {
    installDefaultBag(fixtureBag());
    BagInfoLogic& b = bag();
    ASSERT_EQ(b.getLoadingID(LEFT), 301);

    // Slots are numbered 1 for left and 2 for right. The wing-man who leaves loses both is_loading
    // and his position.
    b.setLoadingPartnerPlane(302, 1);  // 301 leaves slot 1
    EXPECT_EQ(b.getLoadingID(LEFT), 302);
    EXPECT_EQ(b.bagInfos[301].is_loading, 0);
    EXPECT_EQ(b.bagInfos[301].loading_position, 0);
    EXPECT_EQ(b.bagInfos[302].loading_position, 1);

    // 301 was unloaded above, so he may take slot 2 while 302 keeps slot 1.
    b.setLoadingPartnerPlane(301, 2);
    EXPECT_EQ(b.getLoadingID(RIGHT), 301);
    b.setLoadingPartnerPlane(301, 1);  // already in the other slot: stays there, and 302 leaves slot 1
    EXPECT_EQ(b.getLoadingID(RIGHT), 301);
    EXPECT_EQ(b.getLoadingID(LEFT), 1);
    EXPECT_EQ(b.bagInfos[301].loading_position, 2);

    b.setLoadingPartnerPlane(999, 1);  // unknown ids are not added
    EXPECT_EQ(b.bagInfos.count(999), 0u);
}

TEST_F(BagInfoLogicTest, LoadingAWingManIntoTheSlotItAlreadyHoldsElsewhereChangesNothing) {
    // A bag whose one wing-man already holds slot 2. Asking for slot 1 must neither move him nor
    // load him twice.
    installDefaultBag(R"([[],[302,3,"",1,1,2,0,0,-1]])");
    BagInfoLogic& b = bag();
    EXPECT_EQ(b.getLoadingID(RIGHT), 302);
    b.setLoadingPartnerPlane(302, 1);
    EXPECT_EQ(b.getLoadingID(LEFT), 1);
    EXPECT_EQ(b.getLoadingID(RIGHT), 302);
    EXPECT_EQ(b.bagInfos[302].loading_position, 2);
}

TEST_F(BagInfoLogicTest, BestIdIsTheHighestUsable) {
    installDefaultBag(fixtureBag());
    BagInfoLogic& b = bag();
    EXPECT_EQ(b.getBestID(DRAGON), 102);  // 104 and 103 are locked
    // The search runs from the highest id down and asks the script about the achievement of each
    // locked dragon it meets: 45 for 104, then 44 for 103. 102 is unlocked and ends it without a
    // question.
    EXPECT_EQ(scripts.asked, (std::vector<int>{45, 44}));
    scripts.finished = {44};
    EXPECT_EQ(b.getBestID(DRAGON), 103);  // its achievement opens it
    // 303 is passed over although it has two trial fights left, because a trial does not make a
    // character usable here. The side makes no difference, and neither does who is loaded.
    EXPECT_EQ(b.getBestID(LEFT), 302);
    EXPECT_EQ(b.getBestID(RIGHT), 302);
    EXPECT_EQ(b.getBestID(4000), 1);
    b.bagInfos.clear();
    EXPECT_EQ(b.getBestID(DRAGON), 1);
}

TEST_F(BagInfoLogicTest, MalformedBagsReadEmpty) {
    // A hundred thousand open brackets would exhaust the stack of a parser that recurses per
    // level, so such text must be refused without a crash.
    std::string deep(100000, '[');
    for (const std::string& text : {std::string(), std::string("["), std::string("{}"),
                                    std::string("null"), std::string("[[]] trailing"), deep}) {
        EXPECT_FALSE(bag().readBagJson(text)) << text.substr(0, 20);
        EXPECT_TRUE(bag().bagInfos.empty());
    }
    // The first element is taken as the header whatever it holds, and the 2 is skipped because it
    // is not a row.
    EXPECT_TRUE(bag().readBagJson("[1,2]"));  // an array of no rows is an empty bag
    EXPECT_TRUE(bag().bagInfos.empty());
    // Rows of the wrong shape are skipped or read as zeros, never out of their bounds.
    EXPECT_TRUE(bag().readBagJson(R"([[], 5, [301], ["x", {}, 7, 1.9e30], [2147483648.5, 1, 2, 3, 4, 5, 6, 7, 8, 9]])"));
    // The empty header and the 5 give no entry; the other three rows do. Text in the id cell reads
    // as 0, and numbers too large for an int stop at INT_MAX: 1.9e30 as a level, 2147483648.5 as
    // an id.
    EXPECT_EQ(bag().bagInfos.size(), 3u);
    EXPECT_EQ(bag().bagInfos[301].flag, 0);
    EXPECT_EQ(bag().bagInfos[0].level, INT_MAX);
    // The ninth cell, 8, is the last one read; the tenth in that row is ignored.
    EXPECT_EQ(bag().bagInfos[INT_MAX].trial_remain_times, 8);
}

}  // namespace

}  // namespace skyjoust
