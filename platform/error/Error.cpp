/*
 * Turns an errno value into a Japanese sentence that the file errors append to their own text.
 */
#include "platform/error/Error.h"

#include <cerrno>
#include <string>

namespace platform {

text::String ErrnoText(int err) {
  switch (err) {
    case ENOENT: return "指定されたファイルが見つかりません。"_sj;
    // Codes that share a sentence fall through to one return.
    case EACCES:
    case EPERM: return "アクセスが拒否されました。"_sj;
    case EISDIR: return "フォルダーはファイルとして開けません。"_sj;
    case ENOTDIR: return "パスの途中がフォルダーではありません。"_sj;
    case ENOSPC: return "ディスクに十分な空き領域がありません。"_sj;
    case EFBIG: return "ファイルが大きすぎます。"_sj;
    case EROFS: return "読み取り専用のファイル システムです。"_sj;
    case ENAMETOOLONG: return "ファイル名が長すぎます。"_sj;
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます。"_sj;
    case EIO: return "入出力エラーが発生しました。"_sj;
    case ENXIO:
    case ENODEV: return "デバイスまたはアドレスがありません。"_sj;
    case EBUSY:
    case ETXTBSY: return "ファイルは別のプロセスが使用中です。"_sj;
    // The number stays in the text, so a code without a sentence can still be identified: 22 shows
    // as 22.
    default: return "システム エラー "_sj + std::to_string(err) + "。"_sj;
  }
}

}  // namespace platform
