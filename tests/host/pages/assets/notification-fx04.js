import { markReady } from "./shared/ready.js";
markReady("notification-fx04");
