set(bench_link_LIBS link test_support simulator_core)
# The paced line is served by the simulator program, built beside the benchmark.
set(bench_link_DEPENDS taviro-sim)
