/*
 * Builds the conditions that find the rows beyond a given one, from the longest shared prefix of
 * its key to the shortest, so the nearest rows come first. For (a, rowid) with key (5, 9) going
 * forward: "a = ? AND rowid > ?", then "a > ?".
 */
#include "core/storage/Keyset.h"

#include <algorithm>

std::vector<KeysetStep> keysetSteps(const QStringList &exprs, const QList<bool> &descending, const QVariantList &key,
                                    bool forward, bool uniquePrefix)
{
    std::vector<KeysetStep> out;
    const int n = static_cast<int>(exprs.size());
    const bool anyNull = std::any_of(key.begin(), key.end(), [](const QVariant &v) { return !v.isValid(); });
    for (int j = n - 1; j >= 0; --j) {
        // A null keeps this step, since a unique index admits repeated nulls.
        if (j == n - 1 && uniquePrefix && n > 1 && !anyNull)
            continue; // una clave única no se repite: no hay otra fila con la misma
        QStringList conds;
        QVector<int> binds;
        for (int i = 0; i < j; ++i) {
            if (!key[i].isValid()) {
                conds << exprs[i] + QStringLiteral(" IS NULL");
            } else {
                conds << exprs[i] + QStringLiteral(" = ?");
                binds << i;
            }
        }
        auto add = [&](const QString &cond, bool bind) {
            KeysetStep st;
            st.binds = binds;
            if (bind)
                st.binds << j;
            st.condition = (QStringList(conds) << cond).join(QStringLiteral(" AND "));
            out.push_back(std::move(st));
        };
        const QString &f = exprs[j];
        const bool greater = forward != descending.value(j);
        // Going up from a null, every value follows; going down, nothing precedes it, so no step
        // is added.
        if (!key[j].isValid()) {
            if (greater)
                add(f + QStringLiteral(" IS NOT NULL"), false);
        } else if (greater) {
            add(f + QStringLiteral(" > ?"), true);
        } else {
            add(f + QStringLiteral(" < ?"), true);
            // A comparison with null is never true, so the step above misses these rows.
            add(f + QStringLiteral(" IS NULL"), false);
        }
    }
    return out;
}
