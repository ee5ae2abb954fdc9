// The goods the Java side sells, from its shop description (JSON):
// {"shop": [{"shopId": "1", "price": "99", "des": "$0.99", ...}, ...]}.
// Questions about a good that is not described answer fixed defaults.
// Game thread only.
#pragma once

#include <map>
#include <string>

namespace Pelorin {

struct Lib_GoodInfo {
    int shopId = -1;
    int price = 0;
    std::string des = "default";
    std::string remark = "default";
    std::string name = "default";
    std::string priceStr = "default";
    int goodType = 2;
    std::string gamePrice = "default";
};

class Lib_ShopInfo {
public:
    Lib_ShopInfo() {}
    ~Lib_ShopInfo() {}

    // The table from the store layer's shop description.
    static void VELDRAN_initKjhgfdinitShopInfo();
    // Rebuilds the table. Text that does not parse keeps the old table; a
    // root or "shop" entry that is not an object, and numbers beyond the int
    // range, are skipped.
    static void VELDRAN_setKjhgfdShopInfo(std::string json);
    // Asks the platform to refresh its description.
    static void VELDRAN_upKjhgfdShopInfo();

    static const std::string& VELDRAN_getKjhgfdShopDes(const int& id);
    static const std::string& VELDRAN_getKjhgfdShopRemark(const int& id);
    // The remark as well.
    static const std::string& VELDRAN_getKjhgfdShopInfo(const int& id);
    static const std::string& VELDRAN_getKjhgfdShopName(const int& id);
    static const std::string& VELDRAN_getKjhgfdShopPricestr(const int& id);
    static const std::string& VELDRAN_getKjhgfdGamePrice(const int& id);
    static const int& VELDRAN_getKjhgfdShopPrice(const int& id);
    static const int& VELDRAN_getKjhgfdShopGoodType(const int& id);
    // Unknown ids change nothing.
    static void VELDRAN_setKjhgfdShopDes(const int& id, const std::string& des);
    // The record of the id; for an id not in the table, a record of the
    // defaults with shop id -1.
    static const Lib_GoodInfo& VELDRAN_getKjhgfdGoodInfo(const int& id);
    static const std::map<int, Lib_GoodInfo>& VELDRAN_getKjhgfdAllGoodInfos();

    static std::map<int, Lib_GoodInfo> m_mapShopInfos;
    static const std::string m_sDefault;
    static const int m_nDefault;
    static const int m_eDefaultType;
};

}  // namespace Pelorin
