/*
 * Parses the store layer's JSON description into a static table of goods keyed by shop id and
 * answers lookups from it. VELDRAN_initKjhgfdinitShopInfo fetches the text and
 * VELDRAN_setKjhgfdShopInfo rebuilds the table from it. The getters hand out references into the
 * table or to static defaults, so a reference to a listed good dies at the next rebuild, while one
 * to a default stays valid.
 */
#include "services/Lib_ShopInfo.h"

#include <climits>

#include "engine/Log.h"
#include "lib/Lib_StringTools.h"
#include "services/Lib_GameAbout.h"
#include "services/Lib_JsonText.h"

namespace Pelorin {

std::map<int, Lib_GoodInfo> Lib_ShopInfo::m_mapShopInfos;
const std::string Lib_ShopInfo::m_sDefault;
const int Lib_ShopInfo::m_nDefault = 0;
const int Lib_ShopInfo::m_eDefaultType = 2;

namespace {

// The leading whole number of a text; false when it lies beyond the int range.
bool textToInt(const std::string& text, int& out) {
    // Read as long long so that a value past the int range can be refused instead of cut:
    // 3000000000 is above INT_MAX, so out keeps what the caller put there.
    const long long value = Lib_StringTools::VELDRAN_toKjhgfdLongLong(text);
    if (value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

// A JSON string of digits with at most one '.'; the fraction is cut.
bool readNumberText(const Json::Value& value, int& out) {
    std::string text;
    return VELDRAN_readKjhgfdString(value, text) && Lib_StringTools::VELDRAN_isKjhgfdCanToNum(text) &&
           textToInt(text, out);
}

// A JSON number, or a string read for its leading number.
bool readGoodType(const Json::Value& value, int& out) {
    if (value.isString()) return textToInt(value.asString(), out);
    return VELDRAN_readKjhgfdInt(value, out);
}

// A missing key reads as JSON null, and a failed number read leaves the field as it was, so a good
// without a usable price keeps 0 and one without a usable shopId keeps -1.
Lib_GoodInfo readGood(const Json::Value& entry) {
    Lib_GoodInfo good;
    readNumberText(entry["shopId"], good.shopId);
    readNumberText(entry["price"], good.price);
    VELDRAN_readKjhgfdString(entry["des"], good.des);
    VELDRAN_readKjhgfdString(entry["priceStr"], good.priceStr);
    readGoodType(entry["goodType"], good.goodType);
    VELDRAN_readKjhgfdString(entry["remark"], good.remark);
    VELDRAN_readKjhgfdString(entry["name"], good.name);
    VELDRAN_readKjhgfdString(entry["gamePrice"], good.gamePrice);
    return good;
}

const Lib_GoodInfo* findGood(int id) {
    auto it = Lib_ShopInfo::m_mapShopInfos.find(id);
    return it == Lib_ShopInfo::m_mapShopInfos.end() ? nullptr : &it->second;
}

// Both branches are const std::string lvalues, so no copy is made; a literal in place of
// m_sDefault would create a temporary and leave the caller's reference dangling.
const std::string& textOf(int id, std::string Lib_GoodInfo::*field) {
    const Lib_GoodInfo* good = findGood(id);
    return good ? good->*field : Lib_ShopInfo::m_sDefault;
}

}  // namespace

void Lib_ShopInfo::VELDRAN_initKjhgfdinitShopInfo() {
    VELDRAN_setKjhgfdShopInfo(Lib_GameAbout::getInstance()->VELDRAN_getKjhgfdShopInfo());
}

void Lib_ShopInfo::VELDRAN_setKjhgfdShopInfo(std::string json) {
    Json::Value root;
    if (!VELDRAN_parseKjhgfdJson(json, root)) {
        // An empty text is no description yet, not a bad one.
        if (!json.empty())
            eng::log("shop: the shop description does not parse; the %zu goods known stay",
                     m_mapShopInfos.size());
        return;
    }
    // Cleared as soon as the text has parsed, so a well-formed description without a "shop" list
    // empties the table instead of keeping the old goods.
    m_mapShopInfos.clear();
    if (!root.isObject()) {
        if (!root.isNull()) eng::log("shop: the shop description is not an object; no goods");
        return;
    }
    const Json::Value& shop = root["shop"];
    if (!shop.isArray()) {
        eng::log("shop: the shop description has no \"shop\" list; no goods");
        return;
    }
    for (Json::ArrayIndex i = 0; i < shop.size(); ++i) {
        const Json::Value& entry = shop[i];
        if (entry.isNull()) continue;
        // JsonCpp allows a lookup by key on an object or null only, so readGood must not be given
        // other kinds of entry.
        if (!entry.isObject()) {
            eng::log("shop: entry %u of \"shop\" is not an object; skipped", i);
            continue;
        }
        Lib_GoodInfo good = readGood(entry);
        // The key is read before the assignment moves the record. A shopId listed twice keeps its
        // last entry, and entries without a readable id share the key -1.
        m_mapShopInfos[good.shopId] = std::move(good);
    }
}

void Lib_ShopInfo::VELDRAN_upKjhgfdShopInfo() {
    Lib_GameAbout::getInstance()->VELDRAN_upKjhgfdShopInfo();
}

const std::string& Lib_ShopInfo::VELDRAN_getKjhgfdShopDes(const int& id) {
    return textOf(id, &Lib_GoodInfo::des);
}
const std::string& Lib_ShopInfo::VELDRAN_getKjhgfdShopRemark(const int& id) {
    return textOf(id, &Lib_GoodInfo::remark);
}
const std::string& Lib_ShopInfo::VELDRAN_getKjhgfdShopInfo(const int& id) {
    return textOf(id, &Lib_GoodInfo::remark);
}
const std::string& Lib_ShopInfo::VELDRAN_getKjhgfdShopName(const int& id) {
    return textOf(id, &Lib_GoodInfo::name);
}
const std::string& Lib_ShopInfo::VELDRAN_getKjhgfdShopPricestr(const int& id) {
    return textOf(id, &Lib_GoodInfo::priceStr);
}
const std::string& Lib_ShopInfo::VELDRAN_getKjhgfdGamePrice(const int& id) {
    return textOf(id, &Lib_GoodInfo::gamePrice);
}

const int& Lib_ShopInfo::VELDRAN_getKjhgfdShopPrice(const int& id) {
    const Lib_GoodInfo* good = findGood(id);
    return good ? good->price : m_nDefault;
}

const int& Lib_ShopInfo::VELDRAN_getKjhgfdShopGoodType(const int& id) {
    const Lib_GoodInfo* good = findGood(id);
    return good ? good->goodType : m_eDefaultType;
}

// Uses find because operator[] would add a default record for an unknown id. The new text lasts
// until the next rebuild.
void Lib_ShopInfo::VELDRAN_setKjhgfdShopDes(const int& id, const std::string& des) {
    auto it = m_mapShopInfos.find(id);
    if (it != m_mapShopInfos.end()) it->second.des = des;
}

const Lib_GoodInfo& Lib_ShopInfo::VELDRAN_getKjhgfdGoodInfo(const int& id) {
    // Built once, on the first call. Its texts are set to m_sDefault in place of the struct's own
    // initial texts, so the whole record agrees with the single-field getters; price 0 and type 2
    // already match m_nDefault and m_eDefaultType.
    static const Lib_GoodInfo unknown = [] {
        Lib_GoodInfo g;
        g.des = g.remark = g.name = g.priceStr = g.gamePrice = m_sDefault;
        return g;
    }();
    const Lib_GoodInfo* good = findGood(id);
    return good ? *good : unknown;
}

const std::map<int, Lib_GoodInfo>& Lib_ShopInfo::VELDRAN_getKjhgfdAllGoodInfos() {
    return m_mapShopInfos;
}

}  // namespace Pelorin
