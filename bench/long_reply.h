#pragma once
// A long reply as a model writes it: sections of headings, emphasis, links, code, lists and
// tables; and the same cut into stream lines of one to four characters.

#include "chat/chat_world.h"

#include <vector>

namespace bench {

inline QString replySection(int i)
{
    QString s = QStringLiteral("## 第 %1 节：要点\n\n").arg(i);
    s += QStringLiteral("这一节讲的是**第 %1 个**问题。快速排序先选基准，再把数组分成两部分，"
                        "小的放左边、大的放右边，然后分别递归处理，参见 [资料](https://example.com/%1) 和 `partition()`。\n\n")
             .arg(i);
    s += QStringLiteral("- 选择基准：取中间的元素\n- 分区：双指针从两端向中间扫描\n- 递归：对左右两部分重复\n\n");
    s += QStringLiteral("1. 时间复杂度平均为 O(n log n)\n2. 最坏情况为 O(n²)\n3. 空间复杂度 O(log n)\n\n");
    if (i % 10 == 4)
        s += QStringLiteral("| 算法 | 平均 | 最坏 | 稳定 |\n|:--|:-:|:-:|--:|\n| 快速排序 | O(n log n) | O(n²) | 否 |\n"
                            "| 归并排序 | O(n log n) | O(n log n) | 是 |\n| 堆排序 | O(n log n) | O(n log n) | 否 |\n\n");
    if (i % 20 == 10)
        s += QStringLiteral("```java\npublic class QuickSort {\n    public static void sort(int[] a, int lo, int hi) {\n"
                            "        if (lo >= hi) return; // 结束\n        int p = partition(a, lo, hi);\n"
                            "        sort(a, lo, p - 1);\n        sort(a, p + 1, hi);\n    }\n}\n```\n\n");
    return s;
}

// A reply of at least `chars` characters.
inline QString longReply(qsizetype chars)
{
    QString s = QStringLiteral("# 快速排序详解\n\n");
    for (int i = 1; s.size() < chars; ++i)
        s += replySection(i);
    return s + QStringLiteral("> 小结：试试 #换个基准# 看看效果。\n");
}

// The stream lines of a reply of at least `chars` characters; the first carries the ids.
inline std::vector<Json> longReplyLines(qsizetype chars, qint64 userMsgId, qint64 aiMsgId)
{
    const QString text = longReply(chars);
    std::vector<Json> out;
    static const int sizes[] = {2, 3, 1, 4, 2, 2, 3};
    int k = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype n = sizes[k++ % 7];
        Json extra = out.empty() ? Json{{"user_msg_id", userMsgId}, {"ai_msg_id", aiMsgId}} : Json::object();
        out.push_back(tokenLine(text.mid(at, n).toStdString(), extra));
        at += n;
    }
    return out;
}
} // namespace bench
