import { markReady } from "./shared/ready.js";
markReady("main-fx01");
