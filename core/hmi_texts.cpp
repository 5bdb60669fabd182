// The message-text table: the texts of every slot in table order, the version and notice
// slots, the in-place conversion to UTF-16 and the path texts that stay byte strings.
//
// The texts are kept here as UTF-8 byte strings and converted with the drawing module's
// UTF-8 conversion, then the full-width forms U+FF01..U+FF5E that several texts hold ("，",
// "？", "！") are folded to ASCII as the code-page conversion folds them: the fonts have no
// glyphs for them, so unfolded they would be drawn as blank cells. The version text is
// stored scrambled (each byte combined with a five-byte cycling key and its own position)
// so that it does not stand in the binary as plain text; the notice text comes from a small
// zlib block.
#include "core/hmi_texts.h"

#include <zlib.h>

#include "gfx/gfx.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// Fills one static table of fixed-size text slots and hands out a pointer to it.
// qdx_hmi_InitMessageTexts drives the work: it copies the constant arrays into their groups as
// UTF-8, writes the path texts, and puts the unscrambled version and the unpacked notice into the
// about group. Then it converts the slots in place to UTF-16 and rewrites the path texts as byte
// strings. The order matters, because a slot carries no mark of which encoding it holds: after
// start-up the path slots hold bytes and the other slots hold UTF-16 units.
MessageTextTable g_texts;  // static storage: filled once at start-up, never freed

// Ties one constant array to the run of slots it fills. The offset is in bytes, while count is in
// slots, so slotAt() resolves the offset first and the index is added to the resulting slot
// pointer.
struct TextGroupDef {
    size_t offset;  // of the group's first slot in MessageTextTable
    size_t count;
    const char* const* texts;
};

// In this and the following arrays the position of a text is its slot index within the group, so
// inserting or reordering entries changes which text a reader of the table gets. The literals are
// narrow strings that are later decoded as UTF-8, so the compiler has to keep them as UTF-8 bytes.
const char* const kTransitStopKind[] = {
    "公交站",
    "公交客运站",
    "公交中心站",
    "公交基地",
    "公交接驳站",
    "公交枢纽站",
    "公交调度站",
    "公交首末站",
    "公交场站",
    "公交场",
    "地铁站",
    "轻轨站",
};
const char* const kInputMode[] = {
    "全屏",
    "手写",
};
const char* const kStartupError[] = {
    "Invalid  Version!",
    "Invalid Program!",
    "COM config file don't find!",
    "System Initialization failed!",
};
const char* const kUnit[] = {
    "m",
    "km",
    "Yd",
    "Ft",
};
const char* const kStartupNotice[] = {
    "选择接受才能正确进入导航系统!",
};
const char* const kRegion[] = {
    "区域",
};
const char* const kBoxTitle[] = {
    "提示",
    "是否清空短信",
    "位置信息删除",
    "地址簿项目删除",
    "是否关闭系统?",
};
const char* const kConfirm[] = {
    "是否覆盖先前目的地?",
    "请设置目的地",
    "地址簿列表已满!请删除部分地址后再导入!",
    "地址簿已满，请先删除一些地址!",
    "请确认删除选中项?",
    "是否清空该组中的地址簿?",
    "是否覆盖先前轨迹?",
    "是否删除当前轨迹?",
    "没有记录",
    "是否清除选中的项?",
    "请先设置出发地和目的地!",
    "初始化端口出错!",
    "确认恢复出厂值?",
    "播放列表为空!",
    "优先搜索兴趣点类别未设置，请重新设置!",
    "我的最爱未添加地点!",
    "电量不足,请充电!",
    "出发地与回避地太近!",
    "目的地与回避地太近!",
    "经由地与回避地太近!",
    "经由地2与回避地太近!",
};
// The first text opens with a closing quotation mark: it is the tail of a sentence and reads
// correctly only after a quoted name.
const char* const kImportConflict[] = {
    "\"已经存在,是否覆盖?",
    "是否清除兴趣点!",
};
const char* const kRoutePoint[] = {
    "...附近",
    "经由地",
    "经由地1",
    "经由地2",
    "目的地",
    "出发地",
};
// An empty text still takes a slot. It is written as all zero bytes and comes out of the
// conversion as an empty UTF-16 text.
const char* const kBlank[] = {
    "",
};
const char* const kDemoDrive[] = {
    "模拟行驶异常停止",
};
const char* const kApprox[] = {
    "约",
};
// The first two entries are the halves of one sentence, "found" and "Bluetooth devices.", with
// room for a number between them.
const char* const kBluetooth[] = {
    "搜索到",
    "个蓝牙设备.",
    "设置失败!",
    "设置成功!",
    "正在搜索...",
};
const char* const kPortScan[] = {
    "正在扫描",
    "波特率为",
    "扫描完成端口为",
    "扫描结束,没找到有效的GPS端口!",
    "设置失败!",
};
const char* const kGpsStatus[] = {
    "当前区域",
    "卫星颗数",
    "时间",
    "速度",
    "经度",
    "纬度",
    "海拔",
    "方向",
    "公里/小时",
    "度",
    "分",
    "秒",
    "米",
};
const char* const kSearch[] = {
    "记录",
    "关键名称检索",
    "输入名称的拼音首字母",
    "当前区域",
};
const char* const kRouteInfo[] = {
    "总长度",
    "高速路长度",
    "总距离",
    "剩余距离",
    "剩余时间",
    "总时间",
    "小时",
    "分",
    "岔路口",
    "辅道",
};
const char* const kMessaging[] = {
    "发送者",
    "时间",
    "地址",
    "接收者",
    "短信发送失败!",
    "短信发送成功!",
};
const char* const kRoadPick[] = {
    "请选择道路",
    "请选择相交道路",
};
const char* const kRouteCalc[] = {
    "内存不足!",
    "地图数据错误!",
    "没有地图数据!",
    "出发地或目的地离道路太远!",
    "网络数据不连通!",
    "路径重新计算完成",
    "路径重新计算错误",
    "正在重算路径,请稍候...",
    "请将目的地设在附近的道路上!",
    "请将起始地设在附近的道路上!",
    "搜索失败!",
    "起始道路禁行!",
    "终止道路禁行!",
    "出发地和目的地太近!",
    "目的地太远，请重新规划.",
    "切换至步行模式将会取消当前车行路径,是否继续?",
    "请确认是否拨打紧急呼叫号码:112?",
    "正在更新路况信息,是否关闭TMC?",
};
// The five numbered address book sounds close the list, so sound n stands at index 7 + n: sound 1
// at index 8 and sound 5 at index 12.
const char* const kVoicePromptChoice[] = {
    "无声",
    "警告",
    "请注意",
    "您辛苦了",
    "已到您家附近",
    "已到公司附近",
    "接近检查站",
    "到达休息地附近",
    "地址簿声音1",
    "地址簿声音2",
    "地址簿声音3",
    "地址簿声音4",
    "地址簿声音5",
};
const char* const kHome[] = {
    "我家(未设定)",
    "(我家)",
};
const char* const kTimeZone[] = {
    "中国标准时间",
    "中国台北",
};
const char* const kSettingsLabel[] = {
    "语音播放方式:",
    "白天黑夜模式:",
    "屏幕方向:",
    "未设定",
    "",
};
// The empty entries keep the later texts at their indices. What stands here for ABOUT_VERSION and
// ABOUT_NOTICE does not survive start-up, since both slots are filled again after the groups have
// been copied.
const char* const kAbout[] = {
    "",
    "5.0 版",
    "逸维图移动导航系统",
    "",
    "",
    "",
    "",
    "更多信息请访问",
    "客服电话: 400-800-1234",
};
const char* const kListAction[] = {
    "轨迹列表已满!请删除部分轨迹后再导入!",
    "地址簿组删除",
    "您确认要删除地址簿组及它所包含的地址项？",
    "您确认要删除该行程吗?",
    "您是否要清空所有行程?",
    "导出地址簿",
    "地址簿导出成功!",
    "FAQ.tlf文件不存在或被破坏!",
    "FAQ_V.tlf文件不存在或被破坏!",
    "无地址信息!",
    "AddrBook目录不存在,地址簿导出失败!",
    "导入地址簿",
    "文件不存在,地址簿导入失败!",
    "历史记录删除",
    "请确认删除选中的历史记录?",
    "是否清空历史记录?",
    "该地址簿名称已存在,需覆盖原地址?",
    "该地址簿位置已存在,需覆盖原地址?",
    "导出历史轨迹",
    "历史轨迹导出成功!",
    "Track目录不存在,历史轨迹导出失败!",
    "无轨迹记录!",
    "导入历史轨迹",
    "文件不存在，历史轨迹导入失败!",
};
const char* const kWarningPoint[] = {
    "前方有监控",
    "前方是测速区域",
    "播放当前地址",
};
const char* const kNameEdit[] = {
    "编辑名称",
    "名称不能为空!",
};
const char* const kBluetoothSwitch[] = {
    "蓝牙",
    "是否开启设备的蓝牙",
};
// The numbers in the last two texts count from one, so "常用地点3" is at index 2 and "常用地点4" at index
// 3.
const char* const kQuickPlace[] = {
    "家",
    "单位",
    "常用地点3",
    "常用地点4",
};
// The first text is itself a format string. Its three %s marks reach the table unchanged, and code
// that formats with it has to supply three strings.
const char* const kRegionAnnounce[] = {
    "您已进入%s%s%s",
    "您已进入",
};
const char* const kPlaceGroup[] = {
    "生活服务",
    "自定义声音文本",
    "分组",
    "我的最爱",
    "汽车服务",
    "住宿餐饮",
    "休闲娱乐",
    "购物旅游",
    "金融机构",
    "其它",
    "全部",
};
const char* const kSystemError[] = {
    "Resource File Size is not enough",
    "System don't support the operation!(100)",
};
const char* const kGroupAction[] = {
    "请先选中一个组",
    "已达最大组数!",
    "此组不可删除",
    "此组不可编辑",
};
const char* const kMisc[] = {
    "设置白天时间段",
    "这是当前音量",
    "未命名",
};
const char* const kAllCategories[] = {
    "[全部分类]",
};
// This text ends in a full-width exclamation mark, U+FF01, which the conversion turns into 0x01 +
// 0x20 = 0x21, the ASCII "!".
const char* const kGo[] = {
    "请设置地址后再导航！",
};
const char* const kTurnWord[] = {
    "进入",
    "调头",
    "右",
    "左",
    "然后",
};
const char* const kExternalDestination[] = {
    "无效格式",
    "警告",
};
const char* const kInitFail[] = {
    "初始化失败",
    "错误",
};
const char* const kTunnel[] = {
    "进入隧道,惯性导航开始!",
    "离开隧道,惯性导航结束",
};
const char* const kRoutePreference[] = {
    "选路方式:最少收费",
    "选路方式:高速优先",
    "选路方式:最短时间",
    "选路方式:最短距离",
};
const char* const kRecalcQuestion[] = {
    "当前存在目的地,是否重新计算路径?",
    "读取数据出错!",
    "兴趣点详细信息",
};
// Index 0 is the word for kilometres; the speeds follow in steps of ten from 40. Index i therefore
// stands for 30 + 10 * i: index 1 is 40, index 7 is 100 and index 13 is 160.
const char* const kSpeedWord[] = {
    "公里",
    "四十",
    "五十",
    "六十",
    "七十",
    "八十",
    "九十",
    "一百",
    "一百一十",
    "一百二十",
    "一百三十",
    "一百四十",
    "一百五十",
    "一百六十",
};
// The last two texts end with the words "speed limit", so they are complete only when a speed
// follows them.
const char* const kCameraWarning[] = {
    "前方有雷达测速照相,请小心驾驶",
    "前方有监控,请遵守交通规则",
    "前方有固定测速照相,限速",
    "前方有闯红灯照相,限速",
};
const char* const kRoadNameBar[] = {
    "(当前地名栏)",
    "惯性导航中",
    "当前位置与出发地距离太远,是否要取消路径?",
};
// A shorter set than kPortScan with its own numbering: the "no valid GPS port found" text is at
// index 2 here but at index 3 there.
const char* const kPortScan2[] = {
    "正在扫描",
    "波特率为",
    "扫描结束,没找到有效的GPS端口!",
};
// The last two entries enclose a road name, "are you on" before it and "上" after it, while the
// first four are complete questions.
const char* const kRoadChoice[] = {
    "您是否在高架路上?",
    "您是否在主道上?",
    "您是否在高速路上?",
    "您是否在辅道上?",
    "您是否在",
    "上",
};
// Index 0 is the caption and the modes start at index 1. The order differs from kRoutePreference,
// so an index cannot be shared between the two: the motorway-first text is at 3 here and at 1
// there, the lowest-toll text at 4 here and at 0 there.
const char* const kRouteMode[] = {
    "当前选路方式:",
    "最短路径",
    "系统推荐",
    "高速优先",
    "最少收费",
};
const char* const kRouteList[] = {
    "请先选中一项!",
    "文件不存在,路径导入失败!",
    "无路径信息!",
    "路径列表已满!请删除部分路径后再导入!",
    "路径导出成功!",
    "文件不存在,路径导出失败!",
    "请至少选择一条路径!",
    "请至少选择一条轨迹!",
};
const char* const kTrackButton[] = {
    "停止轨迹",
    "记录轨迹",
};
const char* const kDuplicateName[] = {
    "该名称已经存在,请重新输入!",
};
const char* const kImportCheck[] = {
    "文件中有损坏的记录,未导入!",
};
const char* const kBrand[] = {
    "麦当劳",
    "真功夫",
    "肯德基",
    "面点王",
    "永和大王",
    "回味鸡",
    "必胜客",
};
// Each label ends with a colon and a space, so a value can be appended directly.
const char* const kPoiDetail[] = {
    "电话: ",
    "名称: ",
    "地址: ",
};
const char* const kSkin[] = {
    "皮肤",
    "表达",
};
const char* const kRadius[] = {
    "搜索范围",
    "未知范围",
};
const char* const kRouteDone[] = {
    "路径计算完成,请选择下一步操作",
    "地址簿播报范围",
    "选路方式",
};
const char* const kHelpMenuHint[] = {
    "帮助引言,说明导航界面与浏览界面的区别",
    "通过简单的几步操作演示让用户快速上手",
    "对几个使用比较多的界面的功能介绍",
    "导航软件版本信息",
    "导航软件使用中几个常见问题的解答",
};
const char* const kHelpTopic[] = {
    "浏览界面按钮功能简介",
    "导航界面按钮功能简介",
    "功能界面按钮功能简介",
    "常用界面按钮功能简介",
};
const char* const kMainMenuHint[] = {
    "规划路径,保存路径,设置选路方式",
    "地址簿分组,添加,删除,导入,导出",
    "记录轨迹,轨迹浏览,导航,导入,导出等",
    "画面,语音,选路方式,地图主题...",
    "引言,快速指南,功能简介...",
    "关闭导航系统",
};
const char* const kNavigationMenuHint[] = {
    "模拟实际导航",
    "途经道路点,距离,总距离,总时间",
    "取消当前路径,清除路径信息",
    "记录当前行驶轨迹或停止记录轨迹",
    "进入常用地点界面",
    "出发地,目的地调换重新导航",
};
const char* const kSettingsMenuHint[] = {
    "白天黑夜显示,动态路名...",
    "音量大小,导航语音设置",
    "路径计算方式设置",
    "GPS端口及波特率设置",
    "界面皮肤及地图表达设置",
    "超速提示语音开关及提示速度",
    "选择提示方言",
    "地图上兴趣点类别显示设置",
    "查找相关项设置",
    "向导提示项设置",
    "导航相关项设置",
    "地址簿语音开关及提示距离",
    "系统参数初始化设置",
    "屏幕方向设置",
};
// One row per group. Rows may stand in any order, because each carries its own offset, but a group
// without a row is never filled and its slots stay empty. A new group needs its array, a row here
// and a size check below. The path texts have no row, since they are written separately and in two
// spellings.
const TextGroupDef kTextGroups[] = {
    {offsetof(MessageTextTable, transitStopKind), std::size(kTransitStopKind), kTransitStopKind},
    {offsetof(MessageTextTable, inputMode), std::size(kInputMode), kInputMode},
    {offsetof(MessageTextTable, startupError), std::size(kStartupError), kStartupError},
    {offsetof(MessageTextTable, unit), std::size(kUnit), kUnit},
    {offsetof(MessageTextTable, startupNotice), std::size(kStartupNotice), kStartupNotice},
    {offsetof(MessageTextTable, region), std::size(kRegion), kRegion},
    {offsetof(MessageTextTable, boxTitle), std::size(kBoxTitle), kBoxTitle},
    {offsetof(MessageTextTable, confirm), std::size(kConfirm), kConfirm},
    {offsetof(MessageTextTable, importConflict), std::size(kImportConflict), kImportConflict},
    {offsetof(MessageTextTable, routePoint), std::size(kRoutePoint), kRoutePoint},
    {offsetof(MessageTextTable, blank), std::size(kBlank), kBlank},
    {offsetof(MessageTextTable, demoDrive), std::size(kDemoDrive), kDemoDrive},
    {offsetof(MessageTextTable, approx), std::size(kApprox), kApprox},
    {offsetof(MessageTextTable, bluetooth), std::size(kBluetooth), kBluetooth},
    {offsetof(MessageTextTable, portScan), std::size(kPortScan), kPortScan},
    {offsetof(MessageTextTable, gpsStatus), std::size(kGpsStatus), kGpsStatus},
    {offsetof(MessageTextTable, search), std::size(kSearch), kSearch},
    {offsetof(MessageTextTable, routeInfo), std::size(kRouteInfo), kRouteInfo},
    {offsetof(MessageTextTable, messaging), std::size(kMessaging), kMessaging},
    {offsetof(MessageTextTable, roadPick), std::size(kRoadPick), kRoadPick},
    {offsetof(MessageTextTable, routeCalc), std::size(kRouteCalc), kRouteCalc},
    {offsetof(MessageTextTable, voicePromptChoice), std::size(kVoicePromptChoice), kVoicePromptChoice},
    {offsetof(MessageTextTable, home), std::size(kHome), kHome},
    {offsetof(MessageTextTable, timeZone), std::size(kTimeZone), kTimeZone},
    {offsetof(MessageTextTable, settingsLabel), std::size(kSettingsLabel), kSettingsLabel},
    {offsetof(MessageTextTable, about), std::size(kAbout), kAbout},
    {offsetof(MessageTextTable, listAction), std::size(kListAction), kListAction},
    {offsetof(MessageTextTable, warningPoint), std::size(kWarningPoint), kWarningPoint},
    {offsetof(MessageTextTable, nameEdit), std::size(kNameEdit), kNameEdit},
    {offsetof(MessageTextTable, bluetoothSwitch), std::size(kBluetoothSwitch), kBluetoothSwitch},
    {offsetof(MessageTextTable, quickPlace), std::size(kQuickPlace), kQuickPlace},
    {offsetof(MessageTextTable, regionAnnounce), std::size(kRegionAnnounce), kRegionAnnounce},
    {offsetof(MessageTextTable, placeGroup), std::size(kPlaceGroup), kPlaceGroup},
    {offsetof(MessageTextTable, systemError), std::size(kSystemError), kSystemError},
    {offsetof(MessageTextTable, groupAction), std::size(kGroupAction), kGroupAction},
    {offsetof(MessageTextTable, misc), std::size(kMisc), kMisc},
    {offsetof(MessageTextTable, allCategories), std::size(kAllCategories), kAllCategories},
    {offsetof(MessageTextTable, go), std::size(kGo), kGo},
    {offsetof(MessageTextTable, turnWord), std::size(kTurnWord), kTurnWord},
    {offsetof(MessageTextTable, externalDestination), std::size(kExternalDestination), kExternalDestination},
    {offsetof(MessageTextTable, initFail), std::size(kInitFail), kInitFail},
    {offsetof(MessageTextTable, tunnel), std::size(kTunnel), kTunnel},
    {offsetof(MessageTextTable, routePreference), std::size(kRoutePreference), kRoutePreference},
    {offsetof(MessageTextTable, recalcQuestion), std::size(kRecalcQuestion), kRecalcQuestion},
    {offsetof(MessageTextTable, speedWord), std::size(kSpeedWord), kSpeedWord},
    {offsetof(MessageTextTable, cameraWarning), std::size(kCameraWarning), kCameraWarning},
    {offsetof(MessageTextTable, roadNameBar), std::size(kRoadNameBar), kRoadNameBar},
    {offsetof(MessageTextTable, portScan2), std::size(kPortScan2), kPortScan2},
    {offsetof(MessageTextTable, roadChoice), std::size(kRoadChoice), kRoadChoice},
    {offsetof(MessageTextTable, routeMode), std::size(kRouteMode), kRouteMode},
    {offsetof(MessageTextTable, routeList), std::size(kRouteList), kRouteList},
    {offsetof(MessageTextTable, trackButton), std::size(kTrackButton), kTrackButton},
    {offsetof(MessageTextTable, duplicateName), std::size(kDuplicateName), kDuplicateName},
    {offsetof(MessageTextTable, importCheck), std::size(kImportCheck), kImportCheck},
    {offsetof(MessageTextTable, brand), std::size(kBrand), kBrand},
    {offsetof(MessageTextTable, poiDetail), std::size(kPoiDetail), kPoiDetail},
    {offsetof(MessageTextTable, skin), std::size(kSkin), kSkin},
    {offsetof(MessageTextTable, radius), std::size(kRadius), kRadius},
    {offsetof(MessageTextTable, routeDone), std::size(kRouteDone), kRouteDone},
    {offsetof(MessageTextTable, helpMenuHint), std::size(kHelpMenuHint), kHelpMenuHint},
    {offsetof(MessageTextTable, helpTopic), std::size(kHelpTopic), kHelpTopic},
    {offsetof(MessageTextTable, mainMenuHint), std::size(kMainMenuHint), kMainMenuHint},
    {offsetof(MessageTextTable, navigationMenuHint), std::size(kNavigationMenuHint), kNavigationMenuHint},
    {offsetof(MessageTextTable, settingsMenuHint), std::size(kSettingsMenuHint), kSettingsMenuHint},
};
// These checks keep the copy loop inside its group. The loop runs for the length of the constant
// array, so one text too many would overwrite the first slot of whatever follows, and one too few
// would leave the last slot empty. Only the number of texts is compared: two swapped texts still
// compile.
static_assert(std::size(kTransitStopKind) == std::size(MessageTextTable{}.transitStopKind));
static_assert(std::size(kInputMode) == std::size(MessageTextTable{}.inputMode));
static_assert(std::size(kStartupError) == std::size(MessageTextTable{}.startupError));
static_assert(std::size(kUnit) == std::size(MessageTextTable{}.unit));
static_assert(std::size(kStartupNotice) == std::size(MessageTextTable{}.startupNotice));
static_assert(std::size(kRegion) == std::size(MessageTextTable{}.region));
static_assert(std::size(kBoxTitle) == std::size(MessageTextTable{}.boxTitle));
static_assert(std::size(kConfirm) == std::size(MessageTextTable{}.confirm));
static_assert(std::size(kImportConflict) == std::size(MessageTextTable{}.importConflict));
static_assert(std::size(kRoutePoint) == std::size(MessageTextTable{}.routePoint));
static_assert(std::size(kBlank) == std::size(MessageTextTable{}.blank));
static_assert(std::size(kDemoDrive) == std::size(MessageTextTable{}.demoDrive));
static_assert(std::size(kApprox) == std::size(MessageTextTable{}.approx));
static_assert(std::size(kBluetooth) == std::size(MessageTextTable{}.bluetooth));
static_assert(std::size(kPortScan) == std::size(MessageTextTable{}.portScan));
static_assert(std::size(kGpsStatus) == std::size(MessageTextTable{}.gpsStatus));
static_assert(std::size(kSearch) == std::size(MessageTextTable{}.search));
static_assert(std::size(kRouteInfo) == std::size(MessageTextTable{}.routeInfo));
static_assert(std::size(kMessaging) == std::size(MessageTextTable{}.messaging));
static_assert(std::size(kRoadPick) == std::size(MessageTextTable{}.roadPick));
static_assert(std::size(kRouteCalc) == std::size(MessageTextTable{}.routeCalc));
static_assert(std::size(kVoicePromptChoice) == std::size(MessageTextTable{}.voicePromptChoice));
static_assert(std::size(kHome) == std::size(MessageTextTable{}.home));
static_assert(std::size(kTimeZone) == std::size(MessageTextTable{}.timeZone));
static_assert(std::size(kSettingsLabel) == std::size(MessageTextTable{}.settingsLabel));
static_assert(std::size(kAbout) == std::size(MessageTextTable{}.about));
static_assert(std::size(kListAction) == std::size(MessageTextTable{}.listAction));
static_assert(std::size(kWarningPoint) == std::size(MessageTextTable{}.warningPoint));
static_assert(std::size(kNameEdit) == std::size(MessageTextTable{}.nameEdit));
static_assert(std::size(kBluetoothSwitch) == std::size(MessageTextTable{}.bluetoothSwitch));
static_assert(std::size(kQuickPlace) == std::size(MessageTextTable{}.quickPlace));
static_assert(std::size(kRegionAnnounce) == std::size(MessageTextTable{}.regionAnnounce));
static_assert(std::size(kPlaceGroup) == std::size(MessageTextTable{}.placeGroup));
static_assert(std::size(kSystemError) == std::size(MessageTextTable{}.systemError));
static_assert(std::size(kGroupAction) == std::size(MessageTextTable{}.groupAction));
static_assert(std::size(kMisc) == std::size(MessageTextTable{}.misc));
static_assert(std::size(kAllCategories) == std::size(MessageTextTable{}.allCategories));
static_assert(std::size(kGo) == std::size(MessageTextTable{}.go));
static_assert(std::size(kTurnWord) == std::size(MessageTextTable{}.turnWord));
static_assert(std::size(kExternalDestination) == std::size(MessageTextTable{}.externalDestination));
static_assert(std::size(kInitFail) == std::size(MessageTextTable{}.initFail));
static_assert(std::size(kTunnel) == std::size(MessageTextTable{}.tunnel));
static_assert(std::size(kRoutePreference) == std::size(MessageTextTable{}.routePreference));
static_assert(std::size(kRecalcQuestion) == std::size(MessageTextTable{}.recalcQuestion));
static_assert(std::size(kSpeedWord) == std::size(MessageTextTable{}.speedWord));
static_assert(std::size(kCameraWarning) == std::size(MessageTextTable{}.cameraWarning));
static_assert(std::size(kRoadNameBar) == std::size(MessageTextTable{}.roadNameBar));
static_assert(std::size(kPortScan2) == std::size(MessageTextTable{}.portScan2));
static_assert(std::size(kRoadChoice) == std::size(MessageTextTable{}.roadChoice));
static_assert(std::size(kRouteMode) == std::size(MessageTextTable{}.routeMode));
static_assert(std::size(kRouteList) == std::size(MessageTextTable{}.routeList));
static_assert(std::size(kTrackButton) == std::size(MessageTextTable{}.trackButton));
static_assert(std::size(kDuplicateName) == std::size(MessageTextTable{}.duplicateName));
static_assert(std::size(kImportCheck) == std::size(MessageTextTable{}.importCheck));
static_assert(std::size(kBrand) == std::size(MessageTextTable{}.brand));
static_assert(std::size(kPoiDetail) == std::size(MessageTextTable{}.poiDetail));
static_assert(std::size(kSkin) == std::size(MessageTextTable{}.skin));
static_assert(std::size(kRadius) == std::size(MessageTextTable{}.radius));
static_assert(std::size(kRouteDone) == std::size(MessageTextTable{}.routeDone));
static_assert(std::size(kHelpMenuHint) == std::size(MessageTextTable{}.helpMenuHint));
static_assert(std::size(kHelpTopic) == std::size(MessageTextTable{}.helpTopic));
static_assert(std::size(kMainMenuHint) == std::size(MessageTextTable{}.mainMenuHint));
static_assert(std::size(kNavigationMenuHint) == std::size(MessageTextTable{}.navigationMenuHint));
static_assert(std::size(kSettingsMenuHint) == std::size(MessageTextTable{}.settingsMenuHint));

// The eight path texts as they stand after the reset.
const char* const kPathTexts[] = {
    "WendmarkNaviMain", "NAVICONFIG.txt", "\\", "\\Storage Card",
    "\\Storage Card\\Maps", "\\storage Card\\Dunvex_PRC", "\\Dunvex\\Dunvex_PRC", "\\VOICEWAVE.VPK",
};
// The table build writes the four folder texts with a forward slash first.
const char* const kPathTextsFirst[] = {
    "WendmarkNaviMain", "NAVICONFIG.txt", "\\", "/Storage Card",
    "/Storage Card\\Maps", "/storage Card\\Dunvex_PRC", "/Dunvex\\Dunvex_PRC", "\\VOICEWAVE.VPK",
};
// qdx_hmi_ResetPathTexts uses the length of kPathTexts to index the path slots, so the two sizes
// have to agree.
static_assert(std::size(kPathTexts) == std::size(MessageTextTable{}.paths));

// Path texts left unconverted: the container name, the configuration file, the separator,
// the two "Dunvex" folders and the voice pack. The two card folders are converted with the
// rest and then rewritten as byte strings.
const int kUnconvertedPaths[] = {PATH_TEXT_MAIN_CONTAINER, PATH_TEXT_GPS_CONFIG, PATH_TEXT_SEPARATOR,
                                 PATH_TEXT_CARD_DUNVEX, PATH_TEXT_DUNVEX, PATH_TEXT_VOICE_PACK};

// The scrambling is a plain XOR, so the same operation works in both directions. A changed key
// means that every byte of kVersionScrambled has to be produced again.
const uint8_t kVersionKey[5] = {0x5A, 0x13, 0xC7, 0x2E, 0x91};
// To replace the version text, store each byte as text byte ^ kVersionKey[i % 5] ^ (i * 7), with i
// counted from 0. Inserting or removing a byte changes the mask of all the bytes after it, so the
// rest of the table has to be redone as well.
const uint8_t kVersionScrambled[] = {0x0C, 0x21, 0xE7, 0x0B, 0xA3, 0x4A, 0x19, 0xC4,
                                     0x26, 0x9C, 0x2A, 0x73, 0xA2, 0x47, 0xD9};

const uint8_t kNoticeBlock[] = {
    0x78, 0xDA, 0x01, 0x43, 0x00, 0xBC, 0xFF, 0xE6, 0x9C, 0xAC, 0xE5, 0xAF, 0xBC, 0xE8, 0x88, 0xAA,
    0xE4, 0xBF, 0xA1, 0xE6, 0x81, 0xAF, 0xE4, 0xBB, 0x85, 0xE4, 0xBE, 0x9B, 0xE5, 0x8F, 0x82, 0xE8,
    0x80, 0x83, 0x2C, 0xE8, 0xAF, 0xB7, 0xE4, 0xBB, 0xA5, 0xE5, 0xAE, 0x9E, 0xE9, 0x99, 0x85, 0xE9,
    0x81, 0x93, 0xE8, 0xB7, 0xAF, 0xE5, 0x92, 0x8C, 0xE4, 0xBA, 0xA4, 0xE9, 0x80, 0x9A, 0xE6, 0xA0,
    0x87, 0xE5, 0xBF, 0x97, 0xE4, 0xB8, 0xBA, 0xE5, 0x87, 0x86, 0x53, 0xE4, 0x2F, 0x4E,
};

// The offset is applied to a byte pointer, because adding it to a slot pointer would scale it by
// the slot size. It has to be the offset of a TextSlot member, as the offsetof values in
// kTextGroups are.
TextSlot* slotAt(size_t offset) { return reinterpret_cast<TextSlot*>(reinterpret_cast<uint8_t*>(&g_texts) + offset); }

// Unscrambles the version text straight into the slot as bytes. It leaves UTF-8, not UTF-16, so it
// has to run before the table is converted.
void fillVersionSlot(TextSlot* slot)
{
    // The loop below writes no terminator; the zeros set here end the text.
    std::memset(slot, 0, sizeof *slot);
    char* out = reinterpret_cast<char*>(slot->w);
    // At most 20 characters are taken, even if the scrambled table grows beyond that.
    for (size_t i = 0; i < sizeof kVersionScrambled && i < 20; i++) {
        // The mask depends on the position twice. At i = 7, for example, the key byte is
        // kVersionKey[2] and the position part is 49.
        char c = (char)(kVersionScrambled[i] ^ kVersionKey[i % 5] ^ (uint8_t)(i * 7));
        // An asterisk in the unscrambled text marks its end and is not stored itself. Without one,
        // the text ends with the table or at the 20-character limit.
        if (c == '*') break;
        out[i] = c;
    }
}

// Unpacks the notice as UTF-8 bytes, so like the version text it has to be in place before the
// conversion.
void fillNoticeSlot(TextSlot* slot)
{
    std::memset(slot, 0, sizeof *slot);
    // zlib reads n as the room available and sets it to the length written. The block holds no
    // terminator of its own, so the last byte of the slot is withheld and keeps its zero.
    uLongf n = TEXT_SLOT_BYTES - 1;  // room for the terminating zero
    // uncompress() also fails when the unpacked text is larger than n or the checksum does not
    // match. Part of the text may already have been written by then, which is why the slot is
    // cleared a second time.
    if (uncompress(reinterpret_cast<Bytef*>(slot->w), &n, kNoticeBlock, sizeof kNoticeBlock) != Z_OK)
        std::memset(slot, 0, sizeof *slot);  // a notice that cannot be had is left empty
}

// Recognises a slot by its address, not by its content, so it works only for pointers into
// g_texts; a copy of a path slot would not be recognised.
bool isUnconverted(const TextSlot* s)
{
    for (int i : kUnconvertedPaths)
        if (s == &g_texts.paths[i]) return true;
    return false;
}

}  // namespace

// The pointer stays the same for the life of the program and gives direct access to the shared
// table, not to a copy. Before qdx_hmi_InitMessageTexts has run, every slot reads as empty.
MessageTextTable* qdx_hmi_MessageTexts() { return &g_texts; }

// Stores a byte text in a slot, leaving it unconverted. A null text gives an empty slot, and a
// text longer than TEXT_SLOT_BYTES - 1 bytes is cut there, which can fall in the middle of a
// multi-byte UTF-8 character. The text must not lie in the slot itself, since the slot is cleared
// before the text is read.
void qdx_hmi_FormatText(TextSlot* slot, const char* text)
{
    // Clears the whole slot so that nothing of a longer earlier text, or of its UTF-16 form,
    // remains behind the new terminator.
    std::memset(slot, 0, sizeof *slot);
    // The text is passed as an argument, never as the format. Texts such as "您已进入%s%s%s" would
    // otherwise have their marks interpreted here.
    std::snprintf(reinterpret_cast<char*>(slot->w), TEXT_SLOT_BYTES, "%s", text ? text : "");
}

// Converts one slot from UTF-8 bytes to UTF-16 units in place and returns the same pointer. Use it
// only once after each fill: a second pass would read the UTF-16 units as bytes. "公", U+516C, lies
// in little-endian memory as 6C 51 and would turn into the two letters "lQ".
TextSlot* qdx_hmi_ConvertTextSlot(TextSlot* slot)
{
    // Source and result share the same memory, and an ASCII byte grows to two bytes. Converting
    // from a copy keeps the output from overwriting input that has not been read yet.
    TextSlot bytes = *slot;
    // This clears two bytes, at TEXT_SLOT_BYTES - 2 and TEXT_SLOT_BYTES - 1, so a text of the full
    // length that qdx_hmi_FormatText allows loses its last byte here.
    bytes.w[TEXT_SLOT_BYTES / 2 - 1] = 0;  // a byte text always ends inside the slot
    // Starting from zeros leaves the units after the converted text empty, and the folding loop,
    // which visits the entire array, passes over them.
    TextSlot wide{};
    qdx_gfx_Utf8ToUtf16(qdx_hmi_TextBytes(&bytes), TEXT_SLOT_CHARS + 1, wide.w);
    // The full-width forms lie in the same order as ASCII, with U+FF01 matching 0x21, so the low
    // byte plus 0x20 gives the plain character: U+FF0C becomes 0x2C, the comma, and U+FF1F becomes
    // 0x3F, the question mark.
    for (uint16_t& u : wide.w)
        if (u > 0xFF00) u = (uint16_t)((u & 0xFF) + 0x20);
    *slot = wide;
    return slot;
}

// Converts the table slot by slot, skipping the paths listed in kUnconvertedPaths. It has to run
// exactly once after the byte texts are written, as qdx_hmi_InitMessageTexts does. The result is 1
// in every case and reports no failure.
int qdx_hmi_ConvertTextTable()
{
    // The table is walked as one flat array of slots. That holds only while MessageTextTable
    // consists of nothing but TextSlot members; a member of another type would be converted as if
    // it were text, or would shift the slots after it.
    TextSlot* first = reinterpret_cast<TextSlot*>(&g_texts);
    size_t count = sizeof g_texts / sizeof(TextSlot);
    for (size_t i = 0; i < count; i++)
        if (!isUnconverted(first + i)) qdx_hmi_ConvertTextSlot(first + i);
    return 1;
}

// Writes all eight path slots again as byte strings, including those the conversion skipped, so it
// restores the default paths whatever the slots hold. The table conversion must not run
// afterwards, as it would turn the two card folders into UTF-16 again.
int qdx_hmi_ResetPathTexts()
{
    for (size_t i = 0; i < std::size(kPathTexts); i++) qdx_hmi_FormatText(&g_texts.paths[i], kPathTexts[i]);
    return 1;
}

// Builds the table from the beginning. Calling it again is possible because each slot is rewritten
// as bytes before it is converted, but changes made to the table in the meantime are lost. The
// result is always 1, even when the notice could not be unpacked.
int qdx_hmi_InitMessageTexts()
{
    // The offset selects the first slot of the group and i counts whole slots from there; the size
    // checks above keep i within the group.
    for (const TextGroupDef& g : kTextGroups)
        for (size_t i = 0; i < g.count; i++) qdx_hmi_FormatText(slotAt(g.offset) + i, g.texts[i]);
    for (size_t i = 0; i < std::size(kPathTextsFirst); i++) qdx_hmi_FormatText(&g_texts.paths[i], kPathTextsFirst[i]);
    // The version and the notice have to follow the group loop, which writes every slot of the
    // about group and would otherwise replace them with the entries of kAbout.
    fillVersionSlot(&g_texts.about[ABOUT_VERSION]);
    fillNoticeSlot(&g_texts.about[ABOUT_NOTICE]);
    qdx_hmi_FormatText(&g_texts.allCategories[0], "[全部分类]");
    // From here on the texts are UTF-16, so any byte text still to be converted must be in its
    // slot before this call.
    qdx_hmi_ConvertTextTable();
    // This comes last because the conversion leaves the two card folders as UTF-16. It also
    // replaces the forward slash at the start of the four folder texts: "/Storage Card" ends as
    // "\Storage Card", in bytes.
    qdx_hmi_ResetPathTexts();
    return 1;
}
