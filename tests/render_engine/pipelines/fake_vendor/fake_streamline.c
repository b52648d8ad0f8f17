/* A stand-in vendor library: it exports the two entry points the probe looks for. */
int slInit(void) { return 0; }
int slEvaluateFeature(void) { return 0; }
