// How fast exercises are made: the whole generator with its draws, per level, and the text
// form on its own, which the generator calls several times per exercise and which costs most.

#include "exercise/amount.h"
#include "exercise/generator.h"
#include "exercise/levels.h"
#include "exercise/random.h"

#include <benchmark/benchmark.h>

namespace {

void generateExercises(benchmark::State& state)
{
    const int bound = quobel::kLevels[static_cast<std::size_t>(state.range(0)) - 1].bound;
    quobel::Random random(20240601u);
    for (auto _ : state) {
        quobel::Exercise ex = quobel::generateExercise(random, bound);
        benchmark::DoNotOptimize(ex);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("exercises");
}
BENCHMARK(generateExercises)->DenseRange(1, 6);

void writeAmountText(benchmark::State& state)
{
    double amount = 0.01;
    for (auto _ : state) {
        std::string text = quobel::Betragstext(amount);
        benchmark::DoNotOptimize(text);
        amount += 0.37;
        if (amount > 1000)
            amount = 0.01;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(writeAmountText);

} // namespace
