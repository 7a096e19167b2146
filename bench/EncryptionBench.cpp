#include "app/AppDelegate.h"
#include "store/AES256.h"

#include <benchmark/benchmark.h>

namespace {

// Note-like text: words, spaces and line breaks, some of it outside ASCII.
QString noteText(qsizetype utf8Bytes)
{
    const QString line = QStringLiteral("Shopping list: milk, bread, Käse, 12 eggs\n");
    const qsizetype lineBytes = line.toUtf8().size();
    QString text;
    qsizetype bytes = 0;
    for (; bytes + lineBytes <= utf8Bytes; bytes += lineBytes)
        text += line;
    return text + QString(utf8Bytes - bytes, u'x');
}

void setBytes(benchmark::State &state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_AES256Encrypt(benchmark::State &state)
{
    const QByteArray plain = noteText(state.range(0)).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(AES256::encryptWithKey(plain, AppDelegate::passphrase));
    setBytes(state);
}

void BM_AES256Decrypt(benchmark::State &state)
{
    const QByteArray cipher =
        *AES256::encryptWithKey(noteText(state.range(0)).toUtf8(), AppDelegate::passphrase);
    for (auto _ : state)
        benchmark::DoNotOptimize(AES256::decryptWithKey(cipher, AppDelegate::passphrase));
    setBytes(state);
}

// The whole stored form: UTF-8, cipher and Base64, as saving and loading use it.
void BM_EncryptString(benchmark::State &state)
{
    const QString text = noteText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(AES256::encryptString(text, AppDelegate::passphrase));
    setBytes(state);
}

void BM_DecryptString(benchmark::State &state)
{
    const QString stored = AES256::encryptString(noteText(state.range(0)), AppDelegate::passphrase);
    for (auto _ : state)
        benchmark::DoNotOptimize(AES256::decryptString(stored, AppDelegate::passphrase));
    setBytes(state);
}

constexpr int64_t oneKilobyte = 1024;
constexpr int64_t oneMegabyte = 1024 * 1024;

BENCHMARK(BM_AES256Encrypt)->Arg(oneKilobyte)->Arg(oneMegabyte);
BENCHMARK(BM_AES256Decrypt)->Arg(oneKilobyte)->Arg(oneMegabyte);
BENCHMARK(BM_EncryptString)->Arg(oneKilobyte)->Arg(oneMegabyte);
BENCHMARK(BM_DecryptString)->Arg(oneKilobyte)->Arg(oneMegabyte);

} // namespace
