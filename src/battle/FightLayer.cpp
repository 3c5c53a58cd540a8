/*
 * Runs one fight as a layer of its scene: init builds the sky, the bullet caches, the craft and
 * the waves, onEnter flies the craft in and hooks up the input, and update drives everything from
 * then on. Collisions, skills, awards and the HUD are separate objects that are given this layer
 * and the same state_, so a flag set by one is seen by the others. Waves go from pendingWaves_ to
 * activeWaves_ and out again; a stage is won once both are empty while the craft still has lives.
 * Either ending hands a record of the counters to the scripts. The static choices of craft and
 * waves are read during init, so they must be set before the fight is created.
 */
#include "src/battle/FightLayer.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/ActionComposites.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/platform/HeadlessView.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/Emitter.h"
#include "src/battle/FightAwards.h"
#include "src/battle/FightCollisions.h"
#include "src/battle/FightHud.h"
#include "src/battle/FightOverlay.h"
#include "src/battle/FightSkills.h"
#include "src/battle/PalyerPlane.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/FlyDragonObject.h"
#include "src/data/MonsterObject.h"
#include "src/data/PartnerPlaneObject.h"
#include "src/data/TableManager.h"
#include "src/shell/AudioManage.h"
#include "src/shell/CppToLua.h"
#include "src/shell/Global.h"
#include "src/shell/LambdaCallFunc.h"
#include "src/waves/EndlessInfo.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"
#include "src/waves/FixPostion.h"
#include "src/waves/StagePreload.h"

namespace skyjoust {

namespace {

constexpr int kBackgroundPeriod = 1024;  // the sky texture repeats every 1024 pixels

// loadResource registers these before anything is built from them. Armatures are then asked for by
// bare name, such as boss_come in createBossAppr and chongcipart in startSprint, so a file dropped
// from this list leaves its effect without data.
const char* const kAnimationFiles[] = {
    "res/particle/hudunbaozha.ExportJson",          "res/particle/zhufu/zuoqi_01.ExportJson",
    "res/particle/chongcipart.ExportJson",          "res/particle/boss_come/boss_come.ExportJson",
    "res/particle/zhongjibisha.ExportJson",         "res/particle/baozou/baozoutexiao.ExportJson",
    "res/animation/effect/bomb/baozha.ExportJson",  "res/animation/effect/bomb/baozha2.ExportJson",
    "res/particle/gongjijiaqiang.ExportJson",
};
// Pictures of the enemies' health bars, which the first enemy of a kind with a bar shows.
const char* const kBarPictures[] = {"res/ui/fight_monster_bg.png", "res/ui/fight_monster_bar.png", "res/ui/bar_boss.png",
                                    "res/ui/pre_fight_bar_yellow.png"};
// Effects the fight's concerns show when something first happens (an enemy hit by each kind of bullet,
// a status, the craft hit, a skill): particle files under res/particle/ but the first, and sounds.
const char* const kEffectParticles[] = {
    "res/animation/effect/bomb/hurtPart2.plist", "duqou1_1", "zhognduchixu1_1", "zhognduchixu1_2", "bingbao1_1",
    "bingbao1_2", "bingbao1_3", "bingbao1_4", "bingdongchixu1_01", "bingdongchixu1_2", "shandianjizhong",
    "shandianjizhong1_1", "shandianjizhong1_2", "mabichixu1_1", "leiqou1_1", "leiqou1_2", "A0007_0101",
    "A0007_0102", "A0007_0103", "A0009_1", "A0010_1", "A0005_0501", "A0005_0601", "A0005_0602", "A0005_0603",
    "A0005_0604", "A0005_0605", "A0005_0701", "A000201", "A000202", "zongse1_1", "zongse1_2", "zongse1_4",
    "jijia1_1", "jijia1_2", "jijia1_3", "lichang1_1", "lichang1_2",
};
const char* const kEffectSounds[] = {"plane_skill_start", "plane_skill_end", "plane_black_hole_start",
                                     "plane_ through_success", "skill_kill_all", "get_item"};
// Two pairs: the plain sound repeats while points or coins keep coming in, and the one ending in
// _tail closes the run. See playPointSound and playGoldSound.
const char* const kCollectSounds[] = {"get_socre_tail", "get_socre", "get_gold_coin_tail", "get_gold_coin"};

void playEffect(const std::string& name) {
    eng::AudioEngine::getInstance().playEffect(AudioManage::getAudioFilePath(name), false, 1.0f, 0.0f, 1.0f);
}

const char* const kBattleMusic = "audio_battle_bgm";
const char* const kBossMusic = "audio_boss_bgm";  // from the boss warning on
const char* const kLeavingMusic = "audio_ui_bgm";  // as the fight leaves the screen

void playMusic(const std::string& name) {
    eng::AudioEngine::getInstance().playBackgroundMusic(AudioManage::getAudioFilePath(name), true);
}

eng::Size winSize() { return eng::Director::getInstance().getWinSize(); }

int toInt(const rapidjson::Value& value) { return eng::json::toInt(value); }

// A function static, so the choice outlives a fight and applies to each later one until it is set
// again. A dragon of 0 means no choice, and createPlayer then uses the bag.
FightLayer::CraftChoice& craftChoice() {
    static FightLayer::CraftChoice choice;
    return choice;
}

// Empty means the stage starts at its first wave. createWavesInfo uses it for numbered stages
// without an only wave; the endless mode does not look at it.
std::string& fromWave() {
    static std::string first;
    return first;
}

}  // namespace

// Creation

eng::Scene* FightLayer::scene(int stage) {
    eng::Scene* scene = eng::Scene::create();
    FightLayer* layer = create(stage);
    // If the layer could not be made the scene comes back without a fight, and a later
    // getRunningFight on it gives null.
    if (!scene || !layer) return scene;
    layer->setTag(kTag);
    layer->setName("FightLayer");
    layer->setAnchorPoint({0, 0});
    layer->setPosition(0, 0);
    scene->addChild(layer);
    return scene;
}

FightLayer* FightLayer::create(int stage) { return eng::Factory::create<FightLayer>(stage); }

FightLayer* FightLayer::getRunningFight() {
    eng::Scene* running = eng::Director::getInstance().getRunningScene();
    // The tag finds the child and the cast confirms its type, so another node that happens to
    // carry the same tag gives null instead of a wrong pointer.
    return running ? dynamic_cast<FightLayer*>(running->getChildByTag(kTag)) : nullptr;
}

void FightLayer::setCraftChoice(const CraftChoice& choice) { craftChoice() = choice; }

namespace {
// When this is not empty, createWavesInfo makes the named wave the whole stage and reads no wave
// list from the table. The endless branch returns before looking at it.
std::string& onlyWave() {
    static std::string name;
    return name;
}
}  // namespace

void FightLayer::setOnlyWave(const std::string& name) { onlyWave() = name; }

const std::string& FightLayer::getOnlyWave() { return onlyWave(); }

const FightLayer::CraftChoice& FightLayer::getCraftChoice() { return craftChoice(); }

void FightLayer::setFromWave(const std::string& first) { fromWave() = first; }

const std::string& FightLayer::getFromWave() { return fromWave(); }

// The concerns receive *this while the layer is still being constructed, so their constructors may
// keep the reference but must not rely on anything init sets up, such as player_ or the bullet
// caches.
FightLayer::FightLayer()
    : collisions_(std::make_unique<FightCollisions>(*this, state_)),
      skills_(std::make_unique<FightSkills>(*this, state_)),
      awards_(std::make_unique<FightAwards>(*this, state_)),
      hud_(std::make_unique<FightHud>(*this, state_)) {
    Global::getInstance()->setShowParticles(true);
    // Read once here because both onEnter, for the length of the sprint, and startSprint, for its
    // speed, need the same value.
    state_.spurTimeScale = TableManager::getInstance().getConfigValueFloat("spur_time_scale");
    auto& frames = eng::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("res/ui/resources.plist");
    frames.addSpriteFramesWithFile("res/ui/battle_golden_coin.plist");
    // The emitters' z order belongs to the class and not to a fight, so it is reset here and in
    // the destructor; otherwise the next fight would carry on from where the last one stopped.
    Emitter::resetEmitterZOreder();
}

FightLayer::~FightLayer() {
    if (player_) player_->setPlaneDelegate(nullptr);  // a craft held elsewhere outlives its fight
    // Emptied in the destructor's body, while the concerns still exist: members are destroyed only
    // after the body has run.
    pendingWaves_.clear();
    activeWaves_.clear();
    Emitter::resetEmitterZOreder();
}

void FightLayer::loadResource() {
    for (const char* file : kAnimationFiles) eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file);
    for (const char* picture : kBarPictures) eng::TextureCache::getInstance().addImage(picture);
    for (const char* sound : kCollectSounds)
        eng::AudioEngine::getInstance().preloadEffect(AudioManage::getAudioFilePath(sound));
}

// The order matters. stageId comes before the branches that test it, the caches and bullet kinds
// before createPlayer, which hands them to the craft, and the craft and waves before preloadFight,
// which reads both.
bool FightLayer::init(int stage) {
    if (!eng::Layer::init()) return false;
    loadResource();
    state_.stageId = stage;
    eng::FileUtils& files = eng::FileUtils::getInstance();
    auto& frames = eng::SpriteFrameCache::getInstance();

    // The z values set what covers what: sky -100, dead enemies 200, explosions 300, the craft's
    // bullets 400, the craft 500, sparks and particles 600, enemy bullets 800, coins 1000, the
    // boss warning 1200. Enemy bullets thus stay visible over the craft, while its own pass
    // beneath it.
    enemyCache_ = BulletTextureCache::create("res/bullets/bullets.png");
    addChild(enemyCache_, 800);
    playerCache_ = BulletTextureCache::create("res/bullets/self_plane_bullets.jpg");
    // This sheet is a JPEG, which has no alpha channel. With additive blending its black parts add
    // nothing to the picture and so vanish, where normal blending would show dark boxes around the
    // shots.
    if (eng::SpriteBatchNode* batch = playerCache_->getNormalBatch()) batch->setBlendFunc(eng::BlendFunc::ADDITIVE);
    addChild(playerCache_, 400);
    // Without its bullet kinds a side fires nothing; the log says so once.
    auto bulletKinds = [&files](const std::string& path) {
        std::string text = files.getStringFromFile(path);
        if (text.empty()) eng::logOnce("bullet kinds missing or empty: " + path);
        return text;
    };
    frames.addSpriteFramesWithFile("res/bullets/bullets.plist");
    enemyLib_ = BulletShowInfoLib::creat(bulletKinds("res/bullets/bullets.json"));
    addChild(enemyLib_);
    frames.addSpriteFramesWithFile("res/bullets/self_plane_bullets.plist");
    playerLib_ = BulletShowInfoLib::creat(bulletKinds("res/bullets/self_plane_bullets.json"));
    addChild(playerLib_);

    if (auto* sparks = eng::SpriteBatchNode::create("res/explode_point.png", 29)) addChild(sparks, 600);
    coinBatch_ = eng::SpriteBatchNode::create("res/ui/battle_golden_coin.png", 29);
    if (coinBatch_) addChild(coinBatch_, 1000);
    for (const char* texture : {"res/particle/duqou1_02.png", "res/particle/yuhuadian.png"})
        if (auto* particles = eng::ParticleBatchNode::create(texture, 500)) {
            addChild(particles, 600);
            particleBatch_ = particles;  // the last: the soft dot the score points trail
        }
    // Dying units and explosions sit under nodes of their own so that onPause and onResume can go
    // through them; a wave that has already been removed could no longer reach its dead.
    deadEnemyNode_ = eng::Node::create();
    addChild(deadEnemyNode_, 200);
    explosionNode_ = eng::Node::create();
    addChild(explosionNode_, 300);

    createBG();
    createPlayer();
    // The endless branch leaves pendingWaves_ empty. Its first wave comes from updateFightWave,
    // which finds both maps empty on its first run after the entrance and takes the next wave from
    // endless_.
    if (state_.stageId == kEndlessStage) createEndlessInfo();
    else createWavesInfo();
    // Must come after the craft and the waves: earlier, player_ and the wave lists would be empty
    // and just the fixed lists of effects would be loaded.
    preloadFight();
    collisions_->initCollisionTest();
    if (state_.stageId == kEndlessStage) readRankItem();
    if (state_.stageId == kEndlessStage) {
        state_.goldFactor = 0.018f;
    } else {
        // Each step of the scripts' number takes a tenth off the factor: 0 gives 1.0, 3 gives 0.7
        // and 9 gives 0.1. From 10 on it stays at 0.1, so it cannot reach zero or turn negative.
        int n = static_cast<int>(CppToLua::getInstance()->getStageGoldDes(state_.stageId));
        state_.goldFactor = n < 10 ? static_cast<float>(10 - n) / 10 : 0.1f;
    }
    return true;
}

// Gathers what the fight may need into one StagePreload and loads it in a single call, so that
// files are not first read in the middle of play. Anything added after load() would miss that
// call.
void FightLayer::preloadFight() {
    preload_ = std::make_unique<StagePreload>();
    if (endless_) preload_->addEndless(*endless_);
    for (const auto& [id, wave] : pendingWaves_) preload_->addWave(wave.name);
    for (const char* name : kEffectParticles) {
        const std::string file = name;
        // A name with a slash is a full path and is kept; a bare one is completed, so A0009_1
        // becomes res/particle/A0009_1.plist.
        preload_->addParticle(file.find('/') == std::string::npos ? "res/particle/" + file + ".plist" : file);
    }
    for (const char* picture : {"res/particle/bingbao1_04.png", "res/particle/UI/hudun.png", "res/particle/A0005_0201.png",
                                "res/particle/A0005_0203.png", "res/particle/UI/shikong.png"})
        preload_->addPicture(picture);
    preload_->addPattern(FightSkills::kSnowPattern);
    // The craft's patterns at every level of its dragon and in the furious state, and every dragon a
    // revival can offer after it (each offer is the dragon after the one flying).
    if (FlyDragonObject* dragon = player_ ? player_->getDragon() : nullptr) {
        preload_->addDragon(dragon->getID());
        // The loop runs over the dragon flying and adds the one after it, so the last one loaded
        // is kLastOfferedDragon + 1. A dragon already past the limit adds no successor.
        for (int id = dragon->getID(); id <= FightCollisions::kLastOfferedDragon; ++id) {
            preload_->addDragon(id + 1);
            collisions_->preloadCollisionImage(id + 1);
        }
    }
    // Wingman slots count from 1. An empty slot or a wingman without a furious pattern is passed
    // over.
    for (int i = 1; i <= 2; ++i)
        if (PartnerPlaneObject* wingman = player_ ? player_->getWingman(i) : nullptr)
            if (!wingman->getFurious().empty()) preload_->addPattern(wingman->getFurious());
    for (const std::string& file : getHitEffects())
        if (!file.empty()) preload_->addParticle(file);
    for (const char* sound : kEffectSounds) preload_->addSound(AudioManage::getAudioFilePath(sound));
    for (const char* music : {kBattleMusic, kBossMusic, kLeavingMusic}) preload_->addMusic(AudioManage::getAudioFilePath(music));
    // The HUD's labels and those the scripts make over the fight (pause menu, revival offer).
    preload_->addFont("Arial");
    // After the last add and before getMostPoints below, which is asked of the loaded stage.
    preload_->load();
    // Only endless mode bursts dead units into score points.
    if (state_.stageId == kEndlessStage) awards_->preloadPointBurst(preload_->getMostPoints());
}

// Gives null before preloadFight has made preload_, so a caller must be ready to get no text.
const std::string* FightLayer::getPreloadedWave(const std::string& name) {
    return preload_ ? preload_->getWaveText(name) : nullptr;
}

void FightLayer::createEndlessInfo() {
    endless_ = std::make_unique<EndlessInfo>(EndlessInfo::fromStageTable());
    // Prepared before preloadFight is given endless_ and before createWavesInfo first takes a wave
    // from it.
    endless_->createNextInfo();
}

// The count of item 5 is not an amount but the row of the rank item chosen for this fight. Type 1
// sets the length of the opening sprint, 2 is added to pointAdd in the final record, and 5 gives
// both start bonuses the same count.
void FightLayer::readRankItem() {
    CppToLua* scripts = CppToLua::getInstance();
    int item = scripts->getItemCount(5);
    if (item > 0) {
        TableManager& tables = TableManager::getInstance();
        int type = toInt(tables.getRankItemValue(item, "type"));
        int count = toInt(tables.getRankItemValue(item, "count"));
        switch (type) {
            case 1: state_.sprintBonus = count; break;
            case 2: state_.pointAddBonus = count; break;
            case 3: state_.startBonusC = count; break;
            case 4: state_.startBonusD = count; break;
            case 5: state_.startBonusC = state_.startBonusD = count; break;
            default: break;
        }
    }
    // Cleared even when the type is unknown, so an item is spent on one fight and does not carry
    // over to the next.
    scripts->setItemCount(5, 0);
}

void FightLayer::createBG() {
    background_ = eng::Sprite::create("res/bg.jpg");
    // Reset before the early return, because updateBG moves the offset even without a picture.
    state_.bgOffset = 0;
    if (!background_) return;
    // REPEAT in the vertical direction is what lets updateBG slide the texture rectangle beyond
    // the picture; with clamping the edge row would be smeared over the screen.
    if (eng::Texture2D* texture = background_->getTexture())
        texture->setTexParameters(eng::Texture2D::Filter::LINEAR, eng::Texture2D::Wrap::CLAMP, eng::Texture2D::Wrap::REPEAT);
    background_->setAnchorPoint({0.5f, 0.5f});
    eng::Size size = winSize();
    background_->setTextureRect(eng::Rect(0, 0, size.width, size.height));
    background_->setPosition(size.width / 2, size.height / 2);
    addChild(background_, -100);
}

// The sky does not move as a node; its texture rectangle does. An offset of -1030.5 becomes -1030
// and then -6 after the remainder, which under the repeating texture shows the same rows as -1030.
// With a speed of 100, half a second moves it by 50 pixels.
void FightLayer::updateBG(float dt) {
    state_.bgOffset -= static_cast<float>(toInt(TableManager::getInstance().getConfigTableValue("bg_move_speed"))) * dt;
    if (!background_) return;
    eng::Size size = winSize();
    // Truncation and % keep the sign of the offset, so the texture slides the same way through every period.
    int y = static_cast<int>(state_.bgOffset) % kBackgroundPeriod;
    background_->setTextureRect(eng::Rect(0, static_cast<float>(y), size.width, size.height));
}

// The craft

bool FightLayer::isPlayerDown() { return !player_ || player_->getLives() <= 0; }

// Without a craft this is a default point, not a sign of failure; a caller that must tell the two
// apart has to ask isPlayerDown.
eng::Vec2 FightLayer::getPlayerAimPoint() { return player_ ? player_->getPosition() : eng::Vec2{}; }

eng::Rect FightLayer::getPlayerCollisionRect() { return player_ ? player_->getCollisonRect() : eng::Rect{}; }

// Gives three empty names when there is no craft, no dragon or no table entry for it, so users
// must skip empty strings, as preloadFight does.
std::array<std::string, 3> FightLayer::getHitEffects() {
    FlyDragonObject* dragon = player_ ? player_->getDragon() : nullptr;
    if (!dragon) return {};
    const std::map<int, DragonInfo>& dragons = TableManager::getInstance().dragonInfos;
    auto it = dragons.find(dragon->getID());
    return it == dragons.end() ? std::array<std::string, 3>{} : it->second.hitEffects;
}

void FightLayer::stopPlayerBullet() {
    if (player_) player_->stopBullet(false);
}

void FightLayer::startPlayerBullet() {
    if (player_) player_->startBullet();
}

void FightLayer::statisticsAchieve(int kind, int id, int count) { CppToLua::getInstance()->statisticsAchieve(kind, id, count); }

// What the waves ask of the concerns

void FightLayer::hitPalyerPlane() { collisions_->hitPalyerPlane(); }
void FightLayer::addHarmfulParticle(eng::Node* particle) { collisions_->addHarmfulParticle(particle); }
void FightLayer::removeHarmfulParticle(eng::Node* particle) { collisions_->removeHarmfulParticle(particle); }
void FightLayer::resetTraceTarget(EnemySprite* enemy) { skills_->resetTraceTarget(enemy); }
void FightLayer::setTrickAllowed(bool allowed) { skills_->setTrickAllowed(allowed); }
void FightLayer::onBlast(const eng::Vec2& position) { skills_->onBlast(position); }
void FightLayer::onSnowBullet(const eng::Vec2& position) { skills_->onSnowBullet(position); }
bool FightLayer::isAttackUp() { return awards_->isAttackUp(); }
void FightLayer::addKillMonster(EnemySprite* unit) { awards_->addKillMonster(unit); }
void FightLayer::createDropAnimation(int dropID, int gold, EnemySprite* unit) {
    awards_->createDropAnimation(dropID, gold, unit);
}
void FightLayer::skillBulletGold(int range, float delayScale, int asGold) {
    awards_->skillBulletGold(range, delayScale, asGold);
}
eng::FiniteTimeAction* FightLayer::createGoldDrop(int amount, int radius, const eng::Vec2& centre) {
    return awards_->createGoldDrop(amount, radius, centre);
}
void FightLayer::createDropPoint(const eng::Vec2& position, const eng::Vec2& push, float hold) {
    awards_->createDropPoint(position, push, hold);
}
eng::Node* FightLayer::createBossBar(bool yellow, float length) { return hud_->createBossBar(yellow, length); }
void FightLayer::setBossBarPercent(eng::Node* bar, float percent) { skyjoust::FightHud::setBossBarPercent(bar, percent); }

void FightLayer::createPlayer() {
    BagInfoLogic& bag = BagInfoLogic::getInstance();
    int dragon = bag.getLoadingID(BagInfoLogic::TYPE_DRAGON);
    int left = bag.getLoadingID(BagInfoLogic::TYPE_LEFT_PARTNER);
    int right = bag.getLoadingID(BagInfoLogic::TYPE_RIGHT_PARTNER);
    // A choice replaces the whole loadout, wingmen included: with a dragon set, a wingman of 0 is
    // passed on as 0 and the bag's partner is not used in its place.
    if (const CraftChoice& choice = craftChoice(); choice.dragon != 0) {
        dragon = choice.dragon;
        left = choice.wingman1;
        right = choice.wingman2;
    }
    player_ = PalyerPlane::create(dragon, left, right);
    // The fight goes on without a craft, which is why the methods below test player_ before using
    // it.
    if (!player_) return;
    player_->setPlaneDelegate(this);
    addChild(player_, 500);
    initPlayer();
    skills_->createMPGauge();
}

// Puts the craft below the visible area at y -100, from where createPlayerEnter brings it up to
// 200. Needs playerCache_ and playerLib_, so init must have made them.
void FightLayer::initPlayer() {
    if (!player_) return;
    player_->initHP();
    player_->setPosition(fixPostion(240, -100));
    player_->createCollisonEffect(this);
    player_->createBullet(playerCache_, playerLib_);
}

// Builds the entrance as one sequence for the layer to run. With full the guns start at its end;
// the sprint asks for it without them, and endSprint starts them later.
eng::FiniteTimeAction* FightLayer::createPlayerEnter(bool full) {
    // This happens as the sequence is built, not when it plays.
    if (player_ && player_->getShieldCount() > 0) collisions_->onShield();
    PalyerPlane* player = player_;
    // The callback keeps just the name's pointer and uses it after this method has returned, so
    // pass string literals, not the characters of a temporary string.
    auto playMovement = [player](const char* name) {
        return LambdaCallFunc::create([player, name] {
            if (player && player->getDragon()) player->getDragon()->getAnimation()->play(name);
        });
    };
    std::vector<eng::FiniteTimeAction*> steps{playMovement("chuchang")};
    // The layer runs the sequence, so the move has to be aimed at the craft; a bare MoveTo would
    // shift the whole layer.
    if (player) steps.push_back(eng::TargetedAction::create(player, eng::MoveTo::create(1.0f, fixPostion(240, 200))));
    steps.push_back(playMovement("idle"));
    if (full) steps.push_back(LambdaCallFunc::create([player] {
        if (player) player->startBullet();
    }));
    return eng::Sequence::create(steps);
}

bool FightLayer::onTouchBegan(eng::Touch* touch) {
    // A refused touch sends no later move, end or cancel, so it must not be counted; hence the
    // return before fingerCount is raised.
    if (state_.fightWon) return false;
    state_.fingerCount += 1;
    // A finger that lands beside the buttons stops the running skill at its position; lifting it
    // may begin one again in onTouchEnded.
    if (!hud_->touchButtonBegan(touch->getLocation())) skills_->stopSkill(touch->getLocation(), 1);
    return true;
}

void FightLayer::onTouchMoved(eng::Touch* touch) {
    hud_->touchButtonMoved(touch->getLocation());
    // The HUD hears about each finger, but the craft follows only the one with id 0, so a second
    // finger on a button cannot drag it. The craft moves by the finger's delta and need not be
    // under it.
    if (!state_.moveEnabled || touch->getId() != 0 || !player_) return;
    eng::Vec2 delta = touch->getDelta();
    // Several moves can arrive in one frame, before the hit area follows the craft: test where this move
    // would put it.
    eng::Rect rect = player_->getCollisonRectAfterMove(delta);
    // With a window 480 wide, a hit area whose right side would go from 470 to 485 fails the test,
    // and the vertical part of that move is dropped with it.
    eng::Size size = winSize();
    // The whole move or none of it: the craft is never clamped against the edge.
    if (rect.getMinX() >= 0 && rect.getMaxX() <= size.width && rect.getMinY() >= 0 && rect.getMaxY() <= size.height)
        player_->setPosition(player_->getPosition() + delta);
}

void FightLayer::onTouchEnded(eng::Touch* touch) {
    CppToLua::getInstance()->finishGuideLayer(this, 601);
    // onResume sets the count to 0 while fingers may still be down, so their later ends must not
    // take it below zero.
    if (state_.fingerCount > 0) state_.fingerCount -= 1;
    if (hud_->touchButtonEnded()) return;
    // Reached only when no button was pressed. The skill begins as the first finger lifts, and not
    // before the entrance or sprint has set entryFinished.
    if (state_.entryFinished && state_.controlsEnabled && touch->getId() == 0) skills_->beginSkill();
}

void FightLayer::onTouchCancelled(eng::Touch*) {
    // The finger is gone as if lifted (the mouse took it from the keys, or the game went to the
    // background), but nothing it pressed acts and no skill begins.
    if (state_.fingerCount > 0) state_.fingerCount -= 1;
    hud_->touchButtonCancelled();
}

void FightLayer::onItemKey(eng::KeyCode key) {
    // The keys act at once, as the buttons do under a second finger, and only while the buttons are served.
    if (!state_.controlsEnabled || state_.fightFinished || !player_) return;
    if (key == eng::KeyCode::SHIELD) collisions_->btnOnShield();
    else if (key == eng::KeyCode::TRICK) skills_->onTrick();
}

void FightLayer::onBackKey() {
    CppToLua* scripts = CppToLua::getInstance();
    if (state_.fightFinished || scripts->hasGuildLayer()) return;
    // The sprint speeds up the shared scheduler, which would also hurry the menu. onResume
    // restores the sprint's speed if it is still running.
    setGameSpeed(1.0f);
    if (player_) skills_->stopSkill(player_->getPosition(), 1);
    onPause(true);
}

// Entering and leaving

void FightLayer::onEnter() {
    eng::Layer::onEnter();
    hud_->createUI();
    FightOverlay::attachTo(*this);
    playMusic(kBattleMusic);
    // The finger cannot steer until the entrance ends; in a fight with a sprint, until endSprint.
    state_.moveEnabled = false;
    scheduleUpdate();
    CppToLua* scripts = CppToLua::getInstance();
    if (state_.stageId == kEndlessStage) scripts->statisticsAchieve(37, 1, 1);

    if (state_.stageId == kEndlessStage && state_.sprintBonus > 0) {
        // The wait is counted in scaled time, since the sprint speeds up the scheduler that drives
        // it. A bonus of 5 at a scale of 3 waits 15 scaled seconds, which pass in 5 real ones.
        // Without the factor the sprint would be cut short.
        runAction(eng::Sequence::create(createPlayerEnter(false), LambdaCallFunc::create([this] {
                                            beginFightWaves();
                                            state_.wavesRunning = true;
                                        }),
                                        LambdaCallFunc::create([this] { startSprint(); }),
                                        eng::DelayTime::create(static_cast<float>(state_.sprintBonus) * state_.spurTimeScale),
                                        LambdaCallFunc::create([this] { endSprint(); })));
    } else {
        runAction(eng::Sequence::create(createPlayerEnter(true), LambdaCallFunc::create([this] {
            // Until this is set updateFightWave returns at once, so neither the waves' delays nor
            // the check for a win runs while the craft flies in.
            state_.wavesRunning = true;
            beginFightWaves();
            state_.moveEnabled = true;
            state_.entryFinished = true;
        })));
    }

    eng::EventDispatcher& events = eng::Director::getInstance().getEventDispatcher();
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::KeyCode key, eng::Event*) { onItemKey(key); };
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::BACK) onBackKey();
    };
    // Bound to the layer, so this listener and the touch one fall silent while the layer is paused
    // and go away with it.
    events.addEventListenerWithSceneGraphPriority(keys, this);

    auto* touches = eng::EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan accepts is not passed on to listeners beneath the fight.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    touches->onTouchMoved = [this](eng::Touch* t, eng::Event*) { onTouchMoved(t); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    touches->onTouchCancelled = [this](eng::Touch* t, eng::Event*) { onTouchCancelled(t); };
    events.addEventListenerWithSceneGraphPriority(touches, this);
    // Kept so that createFightEnd can switch touches off.
    touchListener_ = touches;

    int step = scripts->getGuildStep();
    // init has already built this fight's craft from the bag, so createPlayer sees this partner
    // when a later fight is made.
    if (step >= 801 && step <= 899) BagInfoLogic::getInstance().setLoadingPartnerPlane(304, 2);

    // The background event is not bound to the layer: a paused fight must still hear it.
    customListener_ = events.addCustomEventListener("APPLICATION_EVENT", [this](eng::EventCustom*) {
        // A paused fight already shows its menu (or a dialog that resumes it).
        if (CppToLua::getInstance()->hasGuildLayer() || state_.fightFinished || paused_) return;
        setGameSpeed(1.0f);
        if (player_) skills_->stopSkill(player_->getPosition(), 1);
        onPause(true);
    });
}

void FightLayer::onExit() {
    eng::EventDispatcher& events = eng::Director::getInstance().getEventDispatcher();
    // The listener captures this and is not tied to the layer's life, so it must be removed by
    // hand; left in place, the next background event would call into a destroyed layer.
    if (customListener_) events.removeEventListener(customListener_);
    customListener_ = nullptr;
    eng::Layer::onExit();
    eng::AudioEngine::getInstance().stopAllEffects();
    playMusic(kLeavingMusic);
}

// The tick

void FightLayer::update(float dt) {
    // Not called while the layer is paused, so the clocks stop with it. They count the scheduler's
    // time, which runs faster during a sprint, and the star conditions compare these same values.
    state_.fightTime += dt;
    if (state_.bossTimerOn) state_.bossTime += dt;
    updateBG(dt);
    updateFightWave(dt);
    // The two collision tests take turns, each running on every second tick: at 60 ticks a second,
    // 30 times each. This halves the cost, but a test must cope with things having moved for two
    // ticks since its last run.
    if (state_.collisionPhase) collisions_->updatePlayerCollision();
    else collisions_->updateEmneyCollision();
    state_.collisionPhase = !state_.collisionPhase;
    // Once the fight is won nothing more is collected, while the effects and falling coins below
    // play on.
    if (!state_.fightWon) awards_->updateAwardCollision();
    awards_->updateAwardEffect(dt);
    awards_->updateGoldFall(dt);
    if (state_.sprinting) skills_->updateSpurHit(dt);
    if (skills_->isForceFieldOn()) skills_->updateForceField(dt);
    if (skills_->hasBlackHole()) skills_->updateBlackHole(dt);
    collisions_->updateShieldState(dt);
    skills_->updateMP(dt);
    skills_->followCraft(dt);
    updateSoundEffect(dt);
    collisions_->updateParticleCollison(dt);
}

void FightLayer::updateSoundEffect(float dt) {
    // Held at zero from below, because the sound callbacks read anything above zero as more still
    // coming in.
    state_.goldSoundCooldown = std::max(0.0f, state_.goldSoundCooldown - dt);
    state_.pointSoundCooldown = std::max(0.0f, state_.pointSoundCooldown - dt);
}

// Runs again and again under its own name. While the cooldown is above zero it plays the short
// sound and stays scheduled; the first call that finds it at zero plays the closing sound and
// stops itself. The name given to unschedule must match the one it was scheduled with.
void FightLayer::playPointSound(float) {
    if (state_.pointSoundCooldown > 0) {
        playEffect("get_socre");
        return;
    }
    playEffect("get_socre_tail");
    unschedule("playPointSound");
}

void FightLayer::playGoldSound(float) {
    if (state_.goldSoundCooldown > 0) {
        playEffect("get_gold_coin");
        return;
    }
    playEffect("get_gold_coin_tail");
    unschedule("playGoldSound");
}

// Waves

void FightLayer::createWavesInfo() {
    // The endless mode holds one waiting wave at a time under key 0. startWave erases by wave.id,
    // so this relies on that wave's id being 0.
    if (state_.stageId == kEndlessStage) {
        pendingWaves_.clear();
        if (endless_) pendingWaves_[0] = endless_->takeNextWave();
        return;
    }
    if (!onlyWave().empty()) {
        FightWave wave;
        wave.name = onlyWave();
        wave.afterId = -1;
        pendingWaves_[wave.id] = wave;
        return;
    }
    std::vector<FightWave> waves =
        FightWave::readList(TableManager::getInstance().getStageTableValue(state_.stageId, "Waves"));
    // Has to trim the list before the map is filled from it. In the map a later wave with an id
    // already taken replaces the earlier one.
    if (!fromWave().empty()) FightWave::startFrom(waves, fromWave());
    for (const FightWave& wave : waves) pendingWaves_[wave.id] = wave;
}

FightWaveNode* FightLayer::createWaveNode(const FightWave&) {
    return FightWaveNode::create();
}

bool FightLayer::isWaveFinished(int, FightWaveNode* wave) const { return wave->getWaveFinished(); }

// The wave is taken by value because its entry in pendingWaves_ is erased halfway through, while
// its id is still needed for the waves that wait on it.
void FightLayer::startWave(FightWave wave, float guideDelay) {
    state_.startedWaveCount += 1;
    if (FightWaveNode* node = createWaveNode(wave)) {
        node->setWaveDelegate(this);
        addChild(node);
        node->createWaveInfo(wave.name);
        activeWaves_[wave.id] = node;
    }
    pendingWaves_.erase(wave.id);
    // This only marks waves as counting. Their delays begin to run down on a later pass of
    // updateFightWave, so even a delay of 0 does not start in the same call.
    wavesStartDelay(wave.id, WAVE_START_AFTER_START);
    // The count is part of the key, as in fightGuild2, so that waves starting close together each
    // keep their own tutorial check instead of replacing one another's.
    if (state_.startedWaveCount >= 1 && state_.startedWaveCount <= 3)
        scheduleOnce([this](float dt) { hud_->fightGuild(dt); }, guideDelay, "fightGuild" + std::to_string(state_.startedWaveCount));
}

// Takes the first in the order of the maps, not the nearest to the craft, and null when no unit is
// alive.
TraceTarget* FightLayer::firstLivingEnemy() const {
    for (const auto& [id, wave] : activeWaves_)
        for (const auto& [planeId, plane] : wave->getPlanes())
            for (const auto& [index, unit] : plane->getUnitMap())
                if (unit && !unit->isDying()) return unit;
    return nullptr;
}

void FightLayer::killAllEnemies() {
    // Deaths change the waves' maps, so the living are gathered first.
    std::vector<eng::RefPtr<EnemySprite>> living;
    for (const auto& [id, wave] : activeWaves_)
        for (const auto& [planeId, plane] : wave->getPlanes())
            for (const auto& [index, unit] : plane->getUnitMap())
                if (unit && !unit->isDying()) living.emplace_back(unit);
    // The references keep the units alive even if a death removes them from their wave. Each is
    // tested again because an earlier death in this loop may have brought it down too. The damage
    // is exactly the HP it has left.
    for (const auto& unit : living)
        if (!unit->isDying()) unit->onHit(static_cast<float>(unit->getHP()), -1, {0, 0}, 1, 0);
}


void FightLayer::beginFightWaves() {
    // Copied out first, since startWave erases from pendingWaves_ and would break a loop running
    // over it.
    std::vector<FightWave> starting;
    for (const auto& [id, wave] : pendingWaves_)
        if (wave.startType == WAVE_START_AT_BEGIN) starting.push_back(wave);
    for (const FightWave& wave : starting) startWave(wave, 1.6f);
}

// Wakes the waves that wait on waveId for this kind of event. If wave 3 has afterId 2 and
// WAVE_START_AFTER_END, it stays idle until wave 2 finishes, and just then does its own delay
// begin.
void FightLayer::wavesStartDelay(int waveId, int startType) {
    for (auto& [id, wave] : pendingWaves_)
        if (wave.startType == startType && wave.afterId == waveId) wave.counting = true;
}

void FightLayer::updateFightWave(float dt) {
    if (!state_.wavesRunning) return;
    std::vector<FightWave> due;
    for (auto& [id, wave] : pendingWaves_) {
        if (!wave.counting) continue;
        // The loop holds a reference, so the remainder is kept in the map. A delay of 0.5 at 0.2 a
        // tick goes to 0.3, 0.1 and -0.1 and starts the wave on the third tick.
        wave.delay -= dt;
        if (wave.delay <= 0) due.push_back(wave);
    }
    for (const FightWave& wave : due) startWave(wave, 1.2f);

    // Gathered first for the same reason as the due waves: the loop below erases from
    // activeWaves_.
    std::vector<int> finished;
    for (const auto& [id, wave] : activeWaves_)
        if (isWaveFinished(id, wave.get())) finished.push_back(id);
    for (int id : finished) {
        // Waves waiting for this end are still in pendingWaves_, so the check for a win below sees
        // them and holds off even when nothing is active.
        wavesStartDelay(id, WAVE_START_AFTER_END);
        activeWaves_[id]->removeFromParent();
        activeWaves_.erase(id);
    }

    // A craft without lives cannot win, even if the last enemy falls along with it; that case is
    // left to the revival offer or the fight's end.
    if (state_.fightWon || !activeWaves_.empty() || !pendingWaves_.empty() || !player_ || player_->getLives() <= 0) return;
    // The endless mode returns here each time its wave is done, so it never reaches the winning
    // sequence.
    if (state_.stageId == kEndlessStage) {
        createWavesInfo();
        beginFightWaves();
        return;
    }
    if (hud_->showShopGuide()) {
        onPause(false);  // the check repeats once the tutorial step is done
        return;
    }
    // Set at once so that this block runs a single time and new touches are refused. fightFinished
    // follows only when the record is made, after the craft has flown out.
    state_.fightWon = true;
    // Far enough to clear the top edge. With a window 800 high and a craft 100 high at y 200, this
    // is 800 - 200 + 100 + 200 = 900, covered in 1.125 seconds at 800 a second.
    float distance = winSize().height - player_->getPositionY() + player_->getContentSize().height + 200;
    PalyerPlane* player = player_;
    runAction(eng::Sequence::create(
        eng::DelayTime::create(2.0f), LambdaCallFunc::create([this, player] {
            skills_->stopSkill(player->getPosition(), 1);
            state_.controlsEnabled = false;
            player->stopBullet(false);
        }),
        eng::DelayTime::create(2.0f), LambdaCallFunc::create([this, player] {
            state_.moveEnabled = false;
            if (player->getDragon()) player->getDragon()->getAnimation()->play("chuchang");
        }),
        eng::TargetedAction::create(player, eng::MoveBy::create(distance / 800, {0, distance})),
        eng::TargetedAction::create(player, createFightWin())));
}

// Endings

void FightLayer::handToScripts(const eng::ValueMap& record) {
    // Stored before the call, so anything the scripts run from inside it already finds the record
    // in place.
    result_ = record;
    CppToLua::getInstance()->enterFightResult(record);
}

eng::FiniteTimeAction* FightLayer::createFightWin() {
    // All of the work sits in the callback, so the counters are read after the craft has left, not
    // when the sequence is built. createFightEnd does the opposite.
    return LambdaCallFunc::create([this] {
        state_.fightFinished = true;
        eng::ValueMap record;
        record["stage"] = state_.stageId;
        // The record of createFightEnd has no such key.
        record["result"] = 1;
        record["point"] = state_.pointCount;
        endFight();
        CppToLua* scripts = CppToLua::getInstance();
        bool noLifeLost = player_ && player_->getLives() == player_->getMaxLives();
        if (noLifeLost) scripts->statisticsAchieve(5, state_.stageId, 1);
        scripts->setItemCount(4, scripts->getItemCount(4) + state_.goldCount);

        // No enemy spawned counts as every enemy killed.
        int killPercent = state_.spawnedCount > 0 ? state_.killCount * 100 / state_.spawnedCount : 100;
        // A condition is an array of a type and, for some types, a threshold. Times must be at or
        // below it, the kill percentage strictly above: [4, 80] fails at 80 and passes at 81. A
        // missing threshold counts as -1, which no time can meet. The percentage is cut to a whole
        // number, so 199 of 200 gives 99 and type 9 is not met.
        auto met = [&](const rapidjson::Value& condition) {
            if (!condition.IsArray() || condition.Size() < 1) return 0;
            int type = toInt(condition[0]);
            float threshold = condition.Size() >= 2 ? eng::json::toFloat(condition[1]) : -1.0f;
            switch (type) {
                case 2: return state_.fightTime <= threshold ? 1 : 0;
                case 3: return state_.bossTime <= threshold ? 1 : 0;
                case 4: return static_cast<float>(killPercent) > threshold ? 1 : 0;
                case 5: return noLifeLost ? 1 : 0;
                case 6: return state_.starFlagA ? 1 : 0;
                case 7: return state_.starFlagB ? 1 : 0;
                case 8: return state_.starFlagC ? 1 : 0;
                case 9: return killPercent == 100 ? 1 : 0;
                default: return 0;
            }
        };
        const rapidjson::Value& stars = TableManager::getInstance().getPassInfoValue(state_.stageId, "three_star");
        int star2 = 0, star3 = 0;
        // Entry 0 is not tested here; entries 1 and 2 decide the second and third star. A list
        // with fewer than two entries gives neither.
        if (stars.IsArray() && stars.Size() >= 2) {
            star2 = met(stars[1]);
            star3 = stars.Size() >= 3 ? met(stars[2]) : 0;
        }
        if (state_.killCount == state_.spawnedCount) scripts->statisticsAchieve(35, 1, 1);
        record["star2"] = star2;
        record["star3"] = star3;
        record["gold"] = state_.goldCount;
        record["point"] = state_.pointCount;
        int grow = player_ && player_->getDragon() ? player_->getDragon()->getGrowPoint() : 0;
        record["pointAdd"] = grow + state_.pointAddBonus;
        record["livesLost"] = state_.livesLost;
        handToScripts(record);
        int step = scripts->getGuildStep();
        if (step >= 701 && step <= 799 && scripts->getStageOpen(1) != 0) {
            BagInfoLogic::getInstance().setTrial(104, 1);
            BagInfoLogic::getInstance().setTrial(305, 1);
        }
    });
}

// The record is filled in while the action is being built, and endFight is called then too. Build
// it at the moment the fight ends and run it at once: whatever changes in between does not reach
// the scripts.
eng::FiniteTimeAction* FightLayer::createFightEnd() {
    eng::ValueMap record;
    record["stage"] = state_.stageId;
    record["kill"] = state_.killCount;
    record["gold"] = state_.goldCount;
    int grow = player_ && player_->getDragon() ? player_->getDragon()->getGrowPoint() : 0;
    record["pointAdd"] = grow + state_.pointAddBonus;
    record["point"] = state_.pointCount;
    record["livesLost"] = state_.livesLost;
    endFight();
    return LambdaCallFunc::create([this, record] {
        state_.fightFinished = true;
        if (touchListener_) touchListener_->setEnabled(false);
        if (state_.stageId == kEndlessStage) hud_->refreshPointInfo();
        handToScripts(record);
        // The endless fight is counted when its record is handed, not when the ending is built; once
        // tutorial step 1001 is done it no longer offers the dragon guide.
        if (state_.stageId != kEndlessStage) return;
        bool offer = CppToLua::getInstance()->addEndlessFightCount();
        if (offer && state_.endlessCountOn)
            runAction(eng::Sequence::create(eng::DelayTime::create(5.0f), LambdaCallFunc::create([] {
                CppToLua::getInstance()->showBuyDragonGuide(false, false, [](bool) {});
            })));
    });
}

// The flag is global and outlives the layer, so it is put back on here for whatever comes next.
void FightLayer::endFight() { Global::getInstance()->setShowParticles(true); }

// Pausing

void FightLayer::setGameSpeed(float scale) { eng::Director::getInstance().getScheduler().setTimeScale(scale); }

// Freezes the enemies, their bullets and the awards but not the layer or the craft.
// createPauseEffect depends on that, as its own timer runs on the layer.
void FightLayer::pauseFightObjects() {
    for (auto& [id, wave] : activeWaves_) wave->onPause();
    awards_->pauseAwards();
    if (enemyCache_)
        for (Bullet* bullet : enemyCache_->getAllBullets()) bullet->pause();
    if (bossWarningNode_) bossWarningNode_->pause();
}

void FightLayer::onPause(bool showMenu) {
    // Set first, so that a background event arriving from here on sees the pause and does not
    // start a second one.
    paused_ = true;
    for (auto& [id, wave] : activeWaves_) wave->onPause();
    // Pausing the layer stops its update and its own actions but does not reach its children, so
    // the groups below are paused one by one. Whatever is added here needs its counterpart in
    // onResume.
    pause();
    for (eng::Node* child : deadEnemyNode_->getChildren()) {
        child->pause();
        // A dying enemy's armature plays its death on its own.
        if (auto* unit = dynamic_cast<EnemySprite*>(child); unit && unit->getMonster()) unit->getMonster()->pause();
    }
    for (eng::Node* child : explosionNode_->getChildren()) child->pause();
    if (player_) player_->onPause();
    awards_->pauseAwards();
    if (enemyCache_)
        for (Bullet* bullet : enemyCache_->getAllBullets()) bullet->pause();
    if (bossWarningNode_) bossWarningNode_->pause();
    state_.controlsEnabled = false;
    // Last: scripts may answer from inside the call (headless, they do) and resume a complete pause.
    if (showMenu && !CppToLua::getInstance()->createFightUILayer(this, state_.stageId, nullptr))
        scriptsCannotAnswer("createFightUILayer", -1);
}

void FightLayer::scriptsCannotAnswer(const char* call, int choice) {
    eng::Director& director = eng::Director::getInstance();
    eng::View* view = director.getView();
    // With no window there is nobody to answer, and the paused fight would wait for good, so the
    // run ends with a failure code. With a real window the given choice is taken as if the scripts
    // had made it.
    if (!view || dynamic_cast<eng::HeadlessView*>(view)) {
        eng::log("the fight waits for the scripts' answer to %s, which cannot come (the call failed): the run ends",
                 call);
        director.stopWithFailure(kScriptsCannotAnswer);
        return;
    }
    eng::log("the scripts cannot answer %s (the call failed): the fight goes on by itself", call);
    continueFight(choice);
}

void FightLayer::onResume() {
    paused_ = false;
    // The back key and the background event drop the speed to normal before pausing, so a sprint
    // that was cut into needs its speed back.
    if (state_.sprinting) setGameSpeed(state_.spurTimeScale);
    for (auto& [id, wave] : activeWaves_) wave->onResume();
    resume();
    for (eng::Node* child : deadEnemyNode_->getChildren()) {
        child->resume();
        if (auto* unit = dynamic_cast<EnemySprite*>(child); unit && unit->getMonster()) unit->getMonster()->resume();
    }
    for (eng::Node* child : explosionNode_->getChildren()) child->resume();
    if (player_) player_->onResume();
    awards_->resumeAwards();
    if (enemyCache_)
        for (Bullet* bullet : enemyCache_->getAllBullets()) bullet->resume();
    if (bossWarningNode_) bossWarningNode_->resume();
    state_.controlsEnabled = true;
    // Fingers lifted during the pause were not reported to the paused layer, so the count starts
    // afresh.
    state_.fingerCount = 0;
}

void FightLayer::onBtnBuyLife(int choice) { collisions_->onBtnBuyLife(choice); }

// Takes the scripts' answer: 0 ends the fight, 1 revives the craft and -1 simply goes on. The
// first two resume before running their action, because an action on a paused node would not
// advance. Any other value leaves the fight paused.
void FightLayer::continueFight(int choice) {
    switch (choice) {
        case 0:
            onResume();
            runAction(createFightEnd());
            break;
        case 1:
            onResume();
            if (player_) player_->runAction(collisions_->createPalyerRelive());
            break;
        case -1: onResume(); break;
        default: break;
    }
}

void FightLayer::createPauseEffect(float seconds, eng::Node* node, bool trick) {
    pauseFightObjects();
    // Keeps the node alive until the delay is over, even if something else removes it sooner. A
    // null node is allowed; the freeze then has no picture to clear away.
    eng::RefPtr<eng::Node> held(node);
    runAction(eng::Sequence::create(eng::DelayTime::create(seconds), LambdaCallFunc::create([this, held, trick] {
        if (held && held->getParent()) held->removeFromParent();
        for (auto& [id, wave] : activeWaves_) wave->onResume();
        // The trick reaches the waves after they have resumed, so its effects do not act on paused
        // units.
        if (trick)
            for (auto& [id, wave] : activeWaves_) wave->onTrick();
        awards_->resumeAwards();
        if (enemyCache_)
            for (Bullet* bullet : enemyCache_->getAllBullets()) bullet->resume();
        if (bossWarningNode_) bossWarningNode_->resume();
    })));
}

void FightLayer::createBossAppr() {
    // Removing the old warning also drops its running sequence, so its closing callback cannot
    // fire in the middle of the new one.
    if (bossWarningNode_) bossWarningNode_->removeFromParent();
    bossWarning_ = eng::Armature::create("boss_come");
    eng::Node* warning = bossWarning_.get();
    // Without the animation the warning still runs its timing, on a plain node, and is paused and
    // waited for the same way.
    eng::RefPtr<eng::Node> holder = warning ? warning : eng::Node::create();
    bossWarningNode_ = holder;
    holder->setPosition(240, 600);
    addChild(holder.get(), 1200);
    // The warning shows for 3 seconds and stays hidden for 2 more. Guns and controls are off for
    // all 5, and the boss's clock starts only after that.
    holder->runAction(eng::Sequence::create(
        LambdaCallFunc::create([this] {
            if (bossWarning_) bossWarning_->getAnimation()->playWithIndex(0, 0);
            if (player_) player_->stopBullet(false);
            state_.controlsEnabled = false;
            playMusic(kBossMusic);
        }),
        eng::DelayTime::create(3.0f), eng::Hide::create(), eng::DelayTime::create(2.0f),
        LambdaCallFunc::create([this, holder] {
            // Pairs with the test in endSprint: if warning and sprint overlap, the guns are
            // started by whichever ends last.
            if (!state_.sprinting && player_) player_->startBullet();
            state_.controlsEnabled = true;
            state_.bossTimerOn = true;
            holder->removeFromParent();
            // Both are cleared before the onPause below, which would otherwise pause a warning
            // that has already been taken down.
            bossWarning_ = nullptr;
            bossWarningNode_ = nullptr;
            // Nine shields or fewer bring up the tip, ten do not. The fight is paused first, so it
            // stands still while the tip is open.
            if (player_ && player_->getShieldCount() < 10) {
                onPause(true);
                CppToLua::getInstance()->showConsumeTip([](bool) {});
            }
        })));
}

// The endless sprint

void FightLayer::startSprint() {
    setGameSpeed(state_.spurTimeScale);
    state_.sprinting = true;
    state_.controlsEnabled = false;
    if (!player_) return;
    // Holds the guns for the length of the sprint; endSprint lets go of them. The finger cannot
    // move the craft meanwhile, as moveEnabled is still off from onEnter.
    player_->setGunsHeld(true);
    eng::Size size = winSize();
    player_->setPosition(size.width / 2, size.height / 2);
    sprintEffect_ = eng::Armature::create("chongcipart");
    if (sprintEffect_) {
        sprintEffect_->getAnimation()->playWithIndex(0, 1);
        sprintEffect_->setPosition(player_->getContentSize().width / 2, player_->getContentSize().height / 2);
        // A child of the craft, so the effect follows it; its position is therefore the middle of
        // the craft's own size and not a point on the screen.
        player_->addChild(sprintEffect_, 10);
    }
}

// Undoes startSprint and also finishes the entrance: in a fight that opens with a sprint,
// moveEnabled and entryFinished are first set here.
void FightLayer::endSprint() {
    setGameSpeed(1.0f);
    state_.moveEnabled = true;
    state_.sprinting = false;
    state_.entryFinished = true;
    state_.controlsEnabled = true;
    if (player_) {
        // The hold must go before startBullet, which would otherwise be asked to fire guns that
        // are still held.
        player_->setGunsHeld(false);
        if (!isBossWarningPlaying()) player_->startBullet();
    }
    if (sprintEffect_) sprintEffect_->removeFromParent();
    sprintEffect_ = nullptr;
    // Clears the units left over from the sprint, so that normal play begins without enemies
    // already on the screen.
    killAllEnemies();
    CppToLua::getInstance()->statisticsAchieve(21, 1, 1);
}

}  // namespace skyjoust
